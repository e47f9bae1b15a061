/*
 * Turns the text of a look file into figure, tag, burst, scenery and lens settings, and answers
 * lookups on them. AddText parses the text and hands each top-level section to a Reader, which
 * checks values, reports the bad ones and writes the good ones over what the style already holds.
 * Two setting tables drive both the reading and the JSON Schema, so the two agree on keys and
 * ranges. Sections apply in file order, which matters wherever one entry is copied as the start of
 * another. Lookups fall back step by step to a default and never fail.
 */
#include "engine/look/ViewStyle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// In BurstLook order.
constexpr const char* kBurstNames[] = {"explosion", "flash", "dust", "sparks", "rings", "embers", "splinters"};
// A name's index is its BurstLook value, so there must be one name for each look before Puff,
// seven now. This catches a missing name but not a swapped pair, so keep the order by hand.
static_assert(std::size(kBurstNames) == static_cast<size_t>(BurstLook::Puff));

// Burst words are lowered when read and effect names when looked up, so a plain substring search
// ignores case. The lambda takes unsigned char because std::tolower is undefined for negative
// values, which bytes above 127 can be in a signed char.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// One setting of a look object: its key, what it does, and the member it sets.
template <class S>
struct Setting {
  const char* name;
  const char* doc;
  // A row sets one of number, colour and flag. The reader and the schema test number, then colour,
  // and otherwise use flag unchecked, so a row with none of them would go through a null member
  // pointer. The range min to max counts only for numbers.
  float S::*number = nullptr;
  float min = 0, max = 0;
  Color S::*colour = nullptr;
  bool S::*flag = nullptr;
};

// A new key of "figures" or of "scenery" and "scenes" is one row here: the reader and the
// schema both walk these tables.
const Setting<FigureLook> kFigureSettings[] = {
    {.name = "height",
     .doc = "times a standing height of 1.9 units",
     .number = &FigureLook::height,
     .min = 0.1f,
     .max = 10},
    {.name = "bulk", .doc = "widens torso and limbs (1 is plain)", .number = &FigureLook::bulk, .min = 0.1f, .max = 10},
    {.name = "skin", .doc = "face and hands", .colour = &FigureLook::skin},
    {.name = "shirt", .doc = "torso and arms", .colour = &FigureLook::shirt},
    {.name = "pants", .doc = "hips and legs", .colour = &FigureLook::pants},
    {.name = "shoes", .doc = "feet", .colour = &FigureLook::shoes},
    {.name = "hair", .doc = "top of the head", .colour = &FigureLook::hair},
    {.name = "cape", .doc = "a cape, drawn when opaque", .colour = &FigureLook::accent},
    {.name = "gun", .doc = "a pistol in the right hand", .flag = &FigureLook::gun},
    {.name = "mask", .doc = "a band over the eyes", .flag = &FigureLook::mask},
    {.name = "suitFromMaterial",
     .doc = "shirt and pants follow the model's material (its skin) instead of shirt and pants",
     .flag = &FigureLook::suitFromMaterial},
};
const Setting<SceneryColors> kScenerySettings[] = {
    {.name = "sky", .doc = "top of the sky", .colour = &SceneryColors::sky},
    {.name = "horizon", .doc = "where the sky meets the land", .colour = &SceneryColors::horizon},
    {.name = "road", .doc = "the road surface", .colour = &SceneryColors::road},
    {.name = "verge", .doc = "land beside the road", .colour = &SceneryColors::verge},
    {.name = "markings", .doc = "lane markings", .colour = &SceneryColors::markings},
    {.name = "kerb", .doc = "kerb stones", .colour = &SceneryColors::kerb},
    {.name = "skyline", .doc = "far blocks on the horizon", .colour = &SceneryColors::skyline},
    {.name = "street",
     .doc = "lane markings, kerbs and roadside trees; false for a pier, a roof, a floor",
     .flag = &SceneryColors::street},
};

// "%g" drops trailing zeros, so a range reads as [0.1, 10] in an error, where std::to_string would
// give 0.100000 and 10.000000.
std::string Short(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Joins the keys from the table itself, so the error for an unknown key lists a newly added row
// without another edit.
template <class S, size_t N>
std::string Names(const Setting<S> (&table)[N]) {
  std::string out;
  for (const auto& row : table) out += (out.empty() ? "" : ", ") + std::string(row.name);
  return out;
}

// A JSON pointer token: names like "hero/normal" hold a '/'.
std::string Token(std::string_view key) {
  // Works character by character, so the '~' that an escape brings in is not escaped again:
  // "hero/normal" gives "hero~1normal" and "a~b" gives "a~0b".
  std::string out;
  for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

// Checks JSON values and stores them. A value that fails is reported with its place and leaves its
// target as it was, and reading goes on, so one pass reports many mistakes. It keeps references to
// the caller's file name and error list, so it must not outlive them.
struct Reader {
  const std::string& file;
  std::vector<std::string>& errors;

  void Error(const std::string& at, const std::string& what) { errors.push_back(file + ": " + at + ": " + what); }

  // Returns the digit's value from 0 to 15, or -1 for a character that is not a hex digit, which
  // ReadColor uses to refuse the whole string.
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Accepts a hex string or an array of three or four numbers. Components gather in a local array
  // that starts at 1, so alpha is opaque when not given, and `out` is written only when all of
  // them are valid. Both forms fall through to the one error at the end.
  bool ReadColor(const Json& v, const std::string& at, Color& out) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        // Steps over the '#' and takes two digits at a time; (i - 1) / 2 maps positions 1, 3, 5
        // and 7 to r, g, b and a. "#FF8000" gives 255, 128 and 0, that is 1, about 0.502 and 0,
        // with alpha left at 1.
        for (size_t i = 1; i + 1 < s.size(); i += 2) {
          const int hi = Hex(s[i]), lo = Hex(s[i + 1]);
          if (hi < 0 || lo < 0) ok = false;
          else c[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (ok) {
          out = {c[0], c[1], c[2], c[3]};
          return true;
        }
      }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || v[i].get<float>() < 0 || v[i].get<float>() > 1) ok = false;
        else c[i] = v[i].get<float>();
      }
      if (ok) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
      }
    }
    Error(at, "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in [0, 1]), got " + v.dump());
    return false;
  }

  // Both ends of the range are allowed. The result tells ReadNearFade whether to keep its values;
  // other callers ignore it, since `out` is unchanged on failure.
  bool ReadNumber(const Json& v, const std::string& at, float& out, float min, float max) {
    if (!v.is_number() || v.get<float>() < min || v.get<float>() > max) {
      Error(at, "expected a number in [" + Short(min) + ", " + Short(max) + "], got " + v.dump());
      return false;
    }
    out = v.get<float>();
    return true;
  }

  bool ReadBool(const Json& v, const std::string& at, bool& out) {
    if (!v.is_boolean()) {
      Error(at, "expected true or false, got " + v.dump());
      return false;
    }
    out = v.get<bool>();
    return true;
  }

  // Looks each key up in the table and writes through the row's member pointer into `into`. Keys
  // that are absent keep what `into` already held, which is how a refined kind or a scene inherits
  // from its base. An unknown key is an error but does not stop the others.
  template <class S, size_t N>
  void ReadSettings(const Json& obj, const std::string& at, const Setting<S> (&table)[N], S& into, const char* what) {
    if (!obj.is_object()) {
      Error(at, std::string("expected an object of ") + what);
      return;
    }
    for (const auto& [key, v] : obj.items()) {
      const std::string here = at + "/" + key;
      const std::string& name = key;  // a structured binding cannot be captured before clang 16
      const auto row = std::find_if(std::begin(table), std::end(table), [&](const auto& r) { return name == r.name; });
      if (row == std::end(table)) Error(here, "expected one of " + Names(table));
      else if (row->number) ReadNumber(v, here, into.*(row->number), row->min, row->max);
      else if (row->colour) ReadColor(v, here, into.*(row->colour));
      else ReadBool(v, here, into.*(row->flag));
    }
  }

  void ReadLook(const Json& obj, const std::string& at, FigureLook& look) {
    ReadSettings(obj, at, kFigureSettings, look, "look settings");
  }

  void ReadScenery(const Json& obj, const std::string& at, SceneryColors& s) {
    ReadSettings(obj, at, kScenerySettings, s, "scenery colours");
  }

  // Takes both distances or neither, because they only make sense as a pair. Values go into a copy
  // that starts from the current fade, so a file may give just one of them, and the copy replaces
  // `out` only if every key was good and start is beyond end.
  void ReadNearFade(const Json& obj, NearFade& out) {
    if (!obj.is_object()) {
      Error("/nearFade", "expected an object with \"start\" and \"end\" distances");
      return;
    }
    NearFade read = out;
    bool ok = true;
    for (const auto& [key, v] : obj.items()) {
      const std::string here = "/nearFade/" + key;
      // ReadNumber stands before `&& ok` so that it still runs, and reports, after an earlier key
      // has failed.
      if (key == "start") ok = ReadNumber(v, here, read.start, 0, 1000) && ok;
      else if (key == "end") ok = ReadNumber(v, here, read.end, 0, 1000) && ok;
      else Error(here, "expected one of start, end"), ok = false;
    }
    // Equal distances are refused too: start 5 with end 5 would leave no stretch to fade over.
    if (ok && !(read.start > read.end)) {
      Error("/nearFade",
            "expected \"start\" farther than \"end\", got start " + Short(read.start) + " and end " + Short(read.end));
      return;
    }
    if (ok) out = read;
  }

  // Unlike the near fade, the two values are independent: a bad alpha is reported while a good
  // aimHeight beside it is still stored.
  void ReadSceneryFade(const Json& obj, SceneryFade& out) {
    if (!obj.is_object()) {
      Error("/sceneryFade", "expected an object with \"alpha\" and \"aimHeight\"");
      return;
    }
    for (const auto& [key, v] : obj.items()) {
      const std::string here = "/sceneryFade/" + key;
      if (key == "alpha") ReadNumber(v, here, out.alpha, 0, 1);
      else if (key == "aimHeight") ReadNumber(v, here, out.aimHeight, -100, 100);
      else Error(here, "expected one of alpha, aimHeight");
    }
  }

  // Keeps the pairs in a vector because their order has meaning: the first listed tag decides a
  // model's kind. A tag that is already present gets its new kind in place and so keeps its rank;
  // a new one goes to the end.
  void ReadTags(const Json& obj, std::vector<std::pair<std::string, std::string>>& out) {
    if (!obj.is_object()) {
      Error("/tags", "expected an object of tag and character kind pairs");
      return;
    }
    for (const auto& [tag, kind] : obj.items()) {
      if (!kind.is_string() || kind.get<std::string>().empty()) {
        Error("/tags/" + tag, "expected a character kind name, got " + kind.dump());
        continue;
      }
      const std::string& name = tag;
      auto same = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == name; });
      if (same != out.end()) same->second = kind.get<std::string>();
      else out.emplace_back(tag, kind.get<std::string>());
    }
  }

  // `words` points to an array with one list for each name in kBurstNames. A look that appears in
  // the text has its list replaced, not extended, so an empty array clears it; looks that do not
  // appear keep theirs.
  void ReadBursts(const Json& obj, std::vector<std::string>* words) {
    if (!obj.is_object()) {
      Error("/bursts", "expected an object of burst looks and the name words that choose them");
      return;
    }
    for (const auto& [look, list] : obj.items()) {
      const std::string here = "/bursts/" + look;
      const auto* name = std::find(std::begin(kBurstNames), std::end(kBurstNames), look);
      if (name == std::end(kBurstNames)) {
        Error(here, "expected one of explosion, flash, dust, sparks, rings, embers, splinters");
        continue;
      }
      if (!list.is_array()) {
        Error(here, "expected an array of name words, got " + list.dump());
        continue;
      }
      std::vector<std::string> read;
      for (size_t i = 0; i < list.size(); ++i) {
        // An empty word must not get in: it is found in every string, so its look would claim each
        // effect that no earlier look had matched. Bad words are skipped and the good ones in the
        // same list stay.
        if (list[i].is_string() && !list[i].get<std::string>().empty())
          read.push_back(Lower(list[i].get<std::string>()));
        else Error(here + "/" + std::to_string(i), "expected a non-empty word, got " + list[i].dump());
      }
      // The position in kBurstNames is the look's number, so "dust" fills list 2, the one Burst
      // returns as BurstLook::Dust.
      words[name - std::begin(kBurstNames)] = std::move(read);
    }
  }
};
}  // namespace

ViewStyle ViewStyle::Load(const std::string& path, std::vector<std::string>& errors) {
  ViewStyle style;
  std::string text;
  // A file that is not there is a normal case and stays silent; any other refusal is reported.
  // Both return the built-in defaults.
  if (const FileRefusal refused = ReadRegularFile(path, kMaxJsonFileBytes, text)) {
    if (refused.kind != FileRefusal::Kind::Missing)
      errors.push_back(path + ": " + ExpectedFile(refused, "a JSON file"));
    return style;
  }
  style.AddText(path, text, errors);
  return style;
}

// Merges the text over what the style already holds, so a second call adds to or overrides the
// first. Parsing runs with exceptions off, and broken JSON comes back as a discarded value: it
// yields one error and changes nothing.
void ViewStyle::AddText(const std::string& file, const std::string& text, std::vector<std::string>& errors) {
  const Json doc = Json::parse(text, nullptr, false);
  Reader r{file, errors};
  if (doc.is_discarded()) {
    errors.push_back(file + ": expected JSON text (the file does not parse)");
    return;
  }
  if (!doc.is_object()) {
    r.Error("/", "expected an object with \"figures\", \"tags\", \"bursts\", \"scenery\" and \"scenes\"");
    return;
  }
  for (const auto& [key, v] : doc.items()) {
    if (key == "$schema" && v.is_string()) continue;  // the editor's schema link
    if (key == "figures" && v.is_object()) {
      for (const auto& [kind, look] : v.items()) {
        // A kind starts from the look of the kind it refines ("a/b" from "a").
        FigureLook base = Look(kind);
        r.ReadLook(look, "/figures/" + Token(kind), base);
        // Stored even when some settings were bad, with the inherited values in their place. Since
        // the base was looked up just before, "a" must stand before "a/b" in the file for "a/b" to
        // inherit from it; Json is an ordered type, which keeps the file's order.
        looks_[kind] = base;
      }
    } else if (key == "tags") {
      r.ReadTags(v, tagKinds_);
    } else if (key == "bursts") {
      r.ReadBursts(v, burstWords_);
    } else if (key == "scenery") {
      r.ReadScenery(v, "/scenery", defaultScenery_);
    } else if (key == "nearFade") {
      r.ReadNearFade(v, lens_.nearFade);
    } else if (key == "sceneryFade") {
      r.ReadSceneryFade(v, lens_.scenery);
    } else if (key == "scenes" && v.is_object()) {
      for (const auto& [scene, colors] : v.items()) {
        // Each scene is a full copy of the default scenery as read so far, with its own colours on
        // top. "scenery" therefore has to come before "scenes" in the file for its colours to
        // reach them.
        SceneryColors s = defaultScenery_;
        r.ReadScenery(colors, "/scenes/" + scene, s);
        scenes_[scene] = s;
      }
    } else {
      // "figures" and "scenes" get here only when their value is not an object; the other known
      // sections check that in their readers. Any other key is unknown and gets the list of
      // sections.
      r.Error("/" + key, key == "figures" || key == "scenes"
                             ? "expected an object"
                             : "expected \"figures\", \"tags\", \"bursts\", \"scenery\", \"scenes\", "
                               "\"nearFade\" or \"sceneryFade\"");
    }
  }
}

namespace {
// Writes a default in the hex form that ReadColor accepts. Adding 0.5 rounds to the nearest step:
// red 0.36 is 91.8, becomes 92 and prints as 5C. The alpha pair is added only below 1, since a
// missing one already reads as opaque.
Json ColourSchema(const char* doc, Color value) {
  char hex[10];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", static_cast<int>(value.r * 255 + 0.5f),
                static_cast<int>(value.g * 255 + 0.5f), static_cast<int>(value.b * 255 + 0.5f));
  std::string shown = hex;
  if (value.a < 1) {
    std::snprintf(hex, sizeof hex, "%02X", static_cast<int>(value.a * 255 + 0.5f));
    shown += hex;
  }
  return {{"$ref", "#/$defs/colour"}, {"description", doc}, {"default", shown}};
}

template <class S, size_t N>
Json SettingsSchema(const Setting<S> (&table)[N], const char* doc) {
  // Defaults come from a freshly built S, so changing a member's initial value changes the schema
  // as well.
  const S defaults{};
  Json props = Json::object();
  for (const auto& row : table) {
    if (row.number)
      props[row.name] = {{"type", "number"},
                         {"minimum", row.min},
                         {"maximum", row.max},
                         {"description", row.doc},
                         {"default", defaults.*(row.number)}};
    else if (row.colour) props[row.name] = ColourSchema(row.doc, defaults.*(row.colour));
    else props[row.name] = {{"type", "boolean"}, {"description", row.doc}, {"default", defaults.*(row.flag)}};
  }
  return {{"type", "object"}, {"description", doc}, {"properties", props}, {"additionalProperties", false}};
}
}  // namespace

std::string ViewStyle::JsonSchema(const std::vector<std::string>& scenes) {
  const Json word = {{"type", "string"}, {"minLength", 1}};
  Json bursts = Json::object();
  for (const char* name : kBurstNames)
    bursts[name] = {{"type", "array"},
                    {"items", word},
                    {"description", std::string("effects whose name holds one of these words (any case) burst as ") +
                                        name + "; the first look in this order that matches wins"}};
  const Json unit = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
  // In these braces, a list made up only of pairs that begin with a string becomes a JSON object
  // and any other list an array. That is why the two alternatives need one more level of braces
  // than a plain object.
  const Json colour = {{"anyOf",
                        {{{"type", "array"}, {"items", unit}, {"minItems", 3}, {"maxItems", 4}},
                         {{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}}}},
                       {"description", "\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in [0, 1]"}};
  Json doc = {
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"title", "Freezeframe looks (look.json): how the window draws characters, bursts and scenery"},
      {"type", "object"},
      {"properties",
       {{"$schema", {{"type", "string"}, {"description", "the schema of this file, for editors"}}},
        {"figures",
         {{"type", "object"},
          {"description",
           "figure looks by character kind; \"a/b\" starts from the look of \"a\", and \"figure\" is the look of "
           "a kind nobody lists"},
          {"additionalProperties", {{"$ref", "#/$defs/figure"}}}}},
        {"tags",
         {{"type", "object"},
          {"description", "tag to character kind: a model under an object of the first listed tag is of its kind"},
          {"additionalProperties", word}}},
        {"bursts",
         {{"type", "object"},
          {"description", "burst looks of particle effects, chosen by words of the effect's name; else a puff"},
          {"properties", bursts},
          {"additionalProperties", false}}},
        {"scenery", {{"$ref", "#/$defs/scenery"}, {"description", "the scenery of every scene not under \"scenes\""}}},
        {"scenes",
         {{"type", "object"},
          {"description", "scenery by scene name, over \"scenery\""},
          {"additionalProperties", {{"$ref", "#/$defs/scenery"}}}}},
        {"nearFade",
         {{"type", "object"},
          {"description",
           "bodies, loose pieces, bubbles and effects nearer the camera than start fade, and are gone at end "
           "(world units; start must be farther than end); off when absent"},
          {"properties",
           {{"start", {{"type", "number"}, {"minimum", 0}, {"maximum", 1000}, {"description", "where fading begins"}}},
            {"end", {{"type", "number"}, {"minimum", 0}, {"maximum", 1000}, {"description", "where it is gone"}}}}},
          {"additionalProperties", false}}},
        {"sceneryFade",
         {{"type", "object"},
          {"description", "scenery between the camera and what it looks at is drawn see-through"},
          {"properties",
           {{"alpha",
             {{"type", "number"},
              {"minimum", 0},
              {"maximum", 1},
              {"default", 1},
              {"description", "how opaque it stays"}}},
            {"aimHeight",
             {{"type", "number"},
              {"minimum", -100},
              {"maximum", 100},
              {"default", 1},
              {"description", "how far above the looked-at object's origin the line of sight ends, world units"}}}}},
          {"additionalProperties", false}}}}},
      {"additionalProperties", false},
      {"$defs",
       {{"colour", colour},
        {"figure", SettingsSchema(kFigureSettings, "a character kind's look, over the look of the kind it refines")},
        {"scenery", SettingsSchema(kScenerySettings, "the colours of a level's surroundings")}}}};
  // The limit is set only when names are given, because an empty enum would refuse every scene.
  if (!scenes.empty()) doc["properties"]["scenes"]["propertyNames"] = {{"enum", scenes}};
  return doc.dump(1);
}

// Cuts the kind at its last '/' until a listed one is found: "a/b/c" tries "a/b/c", "a/b" and "a",
// then "figure", then the built-in look. The result refers into this object, so it lives no longer
// than the style does.
const FigureLook& ViewStyle::Look(std::string_view kind) const {
  while (true) {
    if (auto it = looks_.find(kind); it != looks_.end()) return it->second;
    const size_t cut = kind.rfind('/');
    if (cut == std::string_view::npos) break;
    kind = kind.substr(0, cut);
  }
  if (auto it = looks_.find("figure"); it != looks_.end()) return it->second;
  return defaultLook_;
}

// Goes through the looks in enum order, so an earlier look wins whatever the order of words in the
// name. With "boom" under explosion and "smoke" under dust, "SmokeBoom" is an Explosion.
BurstLook ViewStyle::Burst(std::string_view effectName) const {
  const std::string name = Lower(effectName);
  for (int look = 0; look < static_cast<int>(BurstLook::Puff); ++look)
    for (const std::string& word : burstWords_[look])
      if (name.find(word) != std::string::npos) return static_cast<BurstLook>(look);
  return BurstLook::Puff;
}

// Scene names match exactly, with no shortening at '/' as for kinds. A listed scene already holds
// its inherited colours, so nothing is merged here.
const SceneryColors& ViewStyle::Scenery(std::string_view scene) const {
  auto it = scenes_.find(scene);
  return it == scenes_.end() ? defaultScenery_ : it->second;
}

}  // namespace engine
