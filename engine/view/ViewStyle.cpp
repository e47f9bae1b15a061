/*
 * Reads the look of figures, effects and scenery from JSON and answers lookups with fallbacks.
 * Load reads a file and hands its text to AddText, which walks the top-level keys and lets a
 * Reader copy valid values over defaults or earlier settings. A bad value adds a message to the
 * caller's error list and leaves its target alone, so the rest of the file still counts. Look,
 * Burst and Scenery then choose the closest match and return a default when nothing fits.
 */
#include "engine/view/ViewStyle.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// In BurstLook order.
constexpr const char* kBurstNames[] = {"explosion", "flash", "dust", "sparks", "rings", "embers", "splinters"};
// The index in this table is used as the BurstLook value, so Puff must directly follow the named
// looks. Puff has no name here because it is the result when no word matches.
static_assert(std::size(kBurstNames) == static_cast<size_t>(BurstLook::Puff));

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// of non-ASCII text can be as plain char.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Checks values and collects messages for one text. It holds references, so the file name and the
// error list must outlive it; AddText keeps it on its stack.
struct Reader {
  const std::string& file;
  std::vector<std::string>& errors;

  void Error(const std::string& at, const std::string& what) { errors.push_back(file + ": " + at + ": " + what); }

  // Gives 0 to 15, or -1 for a character that is not a hex digit.
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Collects the channels in a local array and assigns out only once they are all valid, so a
  // half-read colour never gets through. Alpha is 1 when it is not given.
  bool ReadColor(const Json& v, const std::string& at, Color& out) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        // Steps over pairs of digits after the '#', with i = 1, 3, 5 and perhaps 7 going to
        // channels 0 to 3. "#FF8000" gives 1, 128 / 255 = 0.502, 0 and alpha 1.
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
        // Values outside [0, 1] are refused, not clamped, so [255, 0, 0] is reported as an error.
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

  // Both ends of the range are allowed. On failure out keeps its value, so callers can ignore the
  // result and still have the default.
  bool ReadNumber(const Json& v, const std::string& at, float& out, float min, float max) {
    if (!v.is_number() || v.get<float>() < min || v.get<float>() > max) {
      Error(at, "expected a number in [" + std::to_string(min) + ", " + std::to_string(max) + "], got " + v.dump());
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

  // Changes just the fields whose keys are present, so look must arrive holding the values to
  // inherit. An unknown key is reported and the remaining ones are still read.
  void ReadLook(const Json& obj, const std::string& at, FigureLook& look) {
    if (!obj.is_object()) {
      Error(at, "expected an object of look settings");
      return;
    }
    for (const auto& [key, v] : obj.items()) {
      const std::string here = at + "/" + key;
      if (key == "height") ReadNumber(v, here, look.height, 0.1f, 10);
      else if (key == "bulk") ReadNumber(v, here, look.bulk, 0.1f, 10);
      else if (key == "skin") ReadColor(v, here, look.skin);
      else if (key == "shirt") ReadColor(v, here, look.shirt);
      else if (key == "pants") ReadColor(v, here, look.pants);
      else if (key == "shoes") ReadColor(v, here, look.shoes);
      else if (key == "hair") ReadColor(v, here, look.hair);
      else if (key == "cape") ReadColor(v, here, look.accent);
      else if (key == "gun") ReadBool(v, here, look.gun);
      else if (key == "mask") ReadBool(v, here, look.mask);
      else if (key == "suitFromMaterial") ReadBool(v, here, look.suitFromMaterial);
      else
        Error(here, "expected one of height, bulk, skin, shirt, pants, shoes, hair, cape, gun, mask, suitFromMaterial");
    }
  }

  void ReadScenery(const Json& obj, const std::string& at, SceneryColors& s) {
    if (!obj.is_object()) {
      Error(at, "expected an object of scenery colours");
      return;
    }
    for (const auto& [key, v] : obj.items()) {
      const std::string here = at + "/" + key;
      // Maps a key to the colour it sets. Null means the key is not a colour, which leaves the
      // "street" switch or an error.
      Color* slot = key == "sky"        ? &s.sky
                    : key == "horizon"  ? &s.horizon
                    : key == "road"     ? &s.road
                    : key == "verge"    ? &s.verge
                    : key == "markings" ? &s.markings
                    : key == "kerb"     ? &s.kerb
                    : key == "skyline"  ? &s.skyline
                                        : nullptr;
      if (slot) ReadColor(v, here, *slot);
      else if (key == "street") ReadBool(v, here, s.street);
      else Error(here, "expected one of sky, horizon, road, verge, markings, kerb, skyline, street");
    }
  }

  // Merges pairs into out. A tag already there gets the new kind but keeps its position, and a new
  // tag goes to the end.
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
      auto same = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == tag; });
      if (same != out.end()) same->second = kind.get<std::string>();
      else out.emplace_back(tag, kind.get<std::string>());
    }
  }

  // words points to an array with one list for each name in kBurstNames. A look that is given
  // replaces its whole list, so an empty array leaves that look without words; looks not mentioned
  // keep theirs.
  void ReadBursts(const Json& obj, std::vector<std::string>* words) {
    if (!obj.is_object()) {
      Error("/bursts", "expected an object of burst looks and the name words that choose them");
      return;
    }
    for (const auto& [look, list] : obj.items()) {
      const std::string here = "/bursts/" + look;
      const auto* name = std::find(std::begin(kBurstNames), std::end(kBurstNames), look);
      if (name == std::end(kBurstNames)) {
        Error(here, "expected one of explosion, flash, dust, sparks, rings");
        continue;
      }
      if (!list.is_array()) {
        Error(here, "expected an array of name words, got " + list.dump());
        continue;
      }
      std::vector<std::string> read;
      for (size_t i = 0; i < list.size(); ++i) {
        // Words are stored in lower case because Burst searches a lowered name. An empty word
        // would be found in any name and catch effects meant for later looks.
        if (list[i].is_string() && !list[i].get<std::string>().empty())
          read.push_back(Lower(list[i].get<std::string>()));
        else Error(here + "/" + std::to_string(i), "expected a non-empty word, got " + list[i].dump());
      }
      words[name - std::begin(kBurstNames)] = std::move(read);
    }
  }
};
}  // namespace

// A missing file is normal and gives the built-in style without a message. Other refusals are
// reported, and the built-in style is still returned.
ViewStyle ViewStyle::Load(const std::string& path, std::vector<std::string>& errors) {
  ViewStyle style;
  std::string text;
  if (const FileRefusal refused = ReadRegularFile(path, kMaxJsonFileBytes, text)) {
    if (refused.kind != FileRefusal::Kind::Missing)
      errors.push_back(path + ": " + ExpectedFile(refused, "a JSON file"));
    return style;
  }
  style.AddText(path, text, errors);
  return style;
}

// Adds a text on top of what the style already holds, so a later text overrides an earlier one.
void ViewStyle::AddText(const std::string& file, const std::string& text, std::vector<std::string>& errors) {
  // The false argument turns parse exceptions off, and a broken text comes back as a discarded
  // value. ordered_json keeps the keys in file order, which the inheritance below depends on.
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
    if (key == "figures" && v.is_object()) {
      // Kinds are read in file order, so "a" must stand before "a/b" for the second to inherit
      // from it. A kind set by an earlier text starts from its own stored look.
      for (const auto& [kind, look] : v.items()) {
        // A kind starts from the look of the kind it refines ("a/b" from "a").
        FigureLook base = Look(kind);
        r.ReadLook(look, "/figures/" + kind, base);
        looks_[kind] = base;
      }
    } else if (key == "tags") {
      r.ReadTags(v, tagKinds_);
    } else if (key == "bursts") {
      r.ReadBursts(v, burstWords_);
    } else if (key == "scenery") {
      r.ReadScenery(v, "/scenery", defaultScenery_);
    } else if (key == "scenes" && v.is_object()) {
      for (const auto& [scene, colors] : v.items()) {
        // A scene copies the default scenery as it is at this moment, so "scenery" has to come
        // before "scenes" to affect it. Later changes to the default do not reach scenes already
        // stored.
        SceneryColors s = defaultScenery_;
        r.ReadScenery(colors, "/scenes/" + scene, s);
        scenes_[scene] = s;
      }
    } else {
      r.Error("/" + key, key == "figures" || key == "scenes"
                             ? "expected an object"
                             : "expected \"figures\", \"tags\", \"bursts\", \"scenery\" or \"scenes\"");
    }
  }
}

// Drops one path part at a time: "a/b/c" tries "a/b/c", "a/b" and "a", then the entry named
// "figure", and finally defaultLook_.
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

// Finds words anywhere in the name, ignoring ASCII case. Looks are tried in enum order, so a name
// containing both an explosion word and a dust word is an explosion, wherever the words stand in
// it.
BurstLook ViewStyle::Burst(std::string_view effectName) const {
  const std::string name = Lower(effectName);
  for (int look = 0; look < static_cast<int>(BurstLook::Puff); ++look)
    for (const std::string& word : burstWords_[look])
      if (name.find(word) != std::string::npos) return static_cast<BurstLook>(look);
  return BurstLook::Puff;
}

// The scene name must match exactly; there is no fallback by path parts as in Look.
const SceneryColors& ViewStyle::Scenery(std::string_view scene) const {
  auto it = scenes_.find(scene);
  return it == scenes_.end() ? defaultScenery_ : it->second;
}

}  // namespace engine
