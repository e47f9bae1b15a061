/*
 * Reads folders of JSON pose files into named poses, tracks by controller and state, and fallback
 * tracks, and writes the schema that describes them. Load goes over the texts twice, collecting
 * named poses first and then handing each text to AddFile, so that keys can start from a pose of
 * any file. Reader does the checking: it reports each problem with its file and JSON pointer and
 * carries on, and its callers drop the pose or track that had one. Lookups go from the exact
 * controller and state to the fallbacks, whose order matters.
 */
#include "engine/look/PoseLibrary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 can be in a plain char. Fallback matches and the names they are tried on both
// pass through here, which makes that comparison ignore case.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// A JSON pointer token: names like "hero/normal" hold a '/'.
std::string Token(std::string_view key) {
  // "hero/normal" becomes "hero~1normal". Working character by character keeps the '~' of an
  // escape from being escaped again.
  std::string out;
  for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

// Renders a value for the "got ..." end of a message. Simple values are shown as JSON, strings
// with their quotes, and cut after 40 bytes; arrays and objects are only named by kind, so a large
// one cannot flood the message.
std::string Got(const Json& v) {
  if (v.is_string() || v.is_number() || v.is_boolean() || v.is_null()) {
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
  }
  return v.is_array() ? "an array" : "an object";
}

// Checks the parts of one file. It holds references only, so the file name, error list and pose
// map must outlive it. Since `named` is the library's own map, poses added after the Reader was
// made are found too.
struct Reader {
  const std::string& file;
  std::vector<std::string>& errors;
  const std::map<std::string, Pose, std::less<>>& named;

  void Error(const std::string& pointer, const std::string& what) {
    errors.push_back(file + ": " + pointer + ": " + what);
  }

  // On failure `out` keeps its value, so the caller's default stands.
  bool Number(const Json& v, const std::string& at, float& out) {
    if (!v.is_number()) {
      Error(at, "expected a number, got " + Got(v));
      return false;
    }
    out = v.get<float>();
    return true;
  }

  // Joint values over `base`; false after reporting what was wrong.
  bool Joints(const Json& obj, const std::string& at, Pose& pose, bool isKey) {
    // The pose is changed in place, joint by joint, and may be half filled when the result is
    // false, so callers must not use it then. Joints that are not listed keep what the caller put
    // there. A bad joint does not stop the loop, so one run reports them all.
    if (!obj.is_object()) {
      Error(at, "expected an object of joint angles, got " + Got(obj));
      return false;
    }
    bool ok = true;
    for (const auto& [key, value] : obj.items()) {
      const std::string here = at + "/" + key;
      // Track has already read these two; in a named pose they are reported as unknown joints.
      if (isKey && (key == "t" || key == "pose")) continue;
      bool known = false;
      // The first match ends the search. LeftShoulder comes before LeftArmOut in the enum and
      // shares its name, so "lShoulder" lands on the swing; the same holds on the right.
      // Reordering the enum would break this.
      for (int j = 0; j < kJointCount && !known; ++j) {
        const Joint joint = static_cast<Joint>(j);
        if (JointName(joint) != key) continue;
        known = true;
        const bool paired = joint == Joint::LeftShoulder || joint == Joint::RightShoulder;
        if (paired && value.is_array()) {
          if (value.size() != 2) {
            Error(here, "expected [swing, out] (2 numbers), got " + std::to_string(value.size()) + " values");
            ok = false;
            continue;
          }
          float swing = 0, out = 0;
          // Number is called before `ok` is consulted, so a value is still checked after an
          // earlier joint failed.
          ok = Number(value[0], here + "/0", swing) && Number(value[1], here + "/1", out) && ok;
          pose[joint] = swing;
          pose[joint == Joint::LeftShoulder ? Joint::LeftArmOut : Joint::RightArmOut] = out;
        } else {
          // A single number for a shoulder sets the swing alone. Over a base pose with [10, 30],
          // "lShoulder": 45 gives a swing of 45 and leaves the raise at 30.
          float v = 0;
          ok = Number(value, here, v) && ok;
          pose[joint] = v;
        }
      }
      if (!known) {
        Error(here,
              "expected a joint name (lean, twist, spin, bob, head, lShoulder, lElbow, rShoulder, rElbow, "
              "lHip, lKnee, rHip, rKnee), got \"" +
                  key + "\"");
        ok = false;
      }
    }
    return ok;
  }

  // Fills `out` with what PoseTrack::Sample depends on: at least one key, times within [0, 1], and
  // no time before the one ahead of it. A bad key is reported and the rest are still checked, but
  // the result is then false and callers discard the whole track.
  bool Track(const Json& keys, const std::string& at, PoseTrack& out) {
    if (!keys.is_array() || keys.empty()) {
      Error(at, "expected a non-empty array of key poses, got " + Got(keys));
      return false;
    }
    bool ok = true;
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string here = at + "/" + std::to_string(i);
      const Json& k = keys[i];
      if (!k.is_object()) {
        Error(here, "expected a key pose object, got " + Got(k));
        ok = false;
        continue;
      }
      PoseKey key;
      if (!k.contains("t")) {
        Error(here, "expected a time \"t\" in [0, 1]");
        ok = false;
        continue;
      }
      if (!Number(k["t"], here + "/t", key.time)) {
        ok = false;
        continue;
      }
      if (key.time < 0 || key.time > 1) {
        Error(here + "/t", "expected a time in [0, 1], got " + Got(k["t"]));
        ok = false;
        continue;
      }
      // The comparison is with the last key accepted, so a rejected key does not cause further
      // errors about order. Equal times pass and give an instant change of pose.
      if (!out.keys.empty() && key.time < out.keys.back().time) {
        Error(here + "/t", "expected key times in increasing order");
        ok = false;
        continue;
      }
      if (k.contains("pose")) {
        const Json& name = k["pose"];
        auto it = name.is_string() ? named.find(name.get<std::string>()) : named.end();
        if (it == named.end()) {
          Error(here + "/pose", "expected the name of a pose under \"poses\", got " + Got(name));
          ok = false;
          continue;
        }
        // The named pose goes in first and the key's own joints are written over it, so a key need
        // only list what differs.
        key.pose = it->second;
      }
      ok = Joints(k, here, key.pose, true) && ok;
      out.keys.push_back(key);
    }
    return ok;
  }
};
}  // namespace

// A file that cannot be read or parsed costs only its own content; the others still load, and the
// library comes back with whatever was valid.
PoseLibrary PoseLibrary::Load(const std::string& dir, std::vector<std::string>& errors) {
  PoseLibrary lib;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // Every .json entry, whatever it is: one that is not a readable file is an error, not skipped.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // A missing folder is not an error and gives an empty library; content need not have pose files.
  if (ec && ec != std::errc::no_such_file_or_directory)
    errors.push_back(dir + ": expected a folder of pose files (" + ec.message() + ")");
  // Directory order is unspecified, so sorting makes the result repeatable. Where two files define
  // the same pose or the same state of a controller, the later path wins; fallbacks of the earlier
  // path are tried first.
  std::sort(files.begin(), files.end());
  // Named poses first, so a file may use poses another file names.
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& path : files) {
    std::string text;
    // The texts are kept in memory because both passes need them, so each file is read from disk
    // once.
    if (const FileRefusal refused = ReadRegularFile(path.string(), kMaxJsonFileBytes, text)) {
      errors.push_back(path.string() + ": " + ExpectedFile(refused, "a JSON file"));
      continue;
    }
    texts.emplace_back(path.string(), std::move(text));
  }
  for (const auto& [file, text] : texts) {
    // Parsing without exceptions yields a discarded value on bad text, which is not an object.
    // This pass skips such files silently, and AddFile reports them in the second.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_object() && doc.contains("poses") && doc["poses"].is_object()) {
      Reader r{file, errors, lib.poses_};
      for (const auto& [name, joints] : doc["poses"].items()) {
        Pose p;
        // A pose with errors gets no entry, so a key that starts from its name is reported as
        // well, unless an earlier file defined the same name.
        if (r.Joints(joints, "/poses/" + name, p, false)) lib.poses_[name] = p;
      }
    }
  }
  // Passing true keeps the named poses from being read again, which would report their errors
  // twice.
  for (const auto& [file, text] : texts) lib.AddFile(file, text, errors, true);
  return lib;
}

// Adds one file's content to what is already there. With `posesRead` false the named poses are
// learned as they are met, in the order the text writes them, so "poses" then has to come before
// the tracks that use it.
void PoseLibrary::AddFile(const std::string& file, const std::string& text, std::vector<std::string>& errors,
                          bool posesRead) {
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    errors.push_back(file + ": expected JSON text (the file does not parse)");
    return;
  }
  if (!doc.is_object()) {
    errors.push_back(file + ": /: expected an object with \"poses\", \"controllers\" or \"fallback\", got " + Got(doc));
    return;
  }
  Reader r{file, errors, poses_};
  for (const auto& [key, value] : doc.items()) {
    if (key == "poses") {
      // The wrong type is reported here even when the poses were read before, as the first pass in
      // Load passes over it without a message.
      if (!value.is_object()) r.Error("/poses", "expected an object of named poses, got " + Got(value));
      else if (!posesRead)
        for (const auto& [name, joints] : value.items()) {
          Pose p;
          if (r.Joints(joints, "/poses/" + name, p, false)) poses_[name] = p;
        }
    } else if (key == "$schema" && value.is_string()) {
      continue;  // the editor's schema link
    } else if (key == "controllers") {
      if (!value.is_object()) {
        r.Error("/controllers", "expected an object of controllers by asset name, got " + Got(value));
        continue;
      }
      for (const auto& [controller, states] : value.items()) {
        // The name is escaped because a controller's '/' would otherwise look like another level
        // of the pointer.
        const std::string at = "/controllers/" + Token(controller);
        if (!states.is_object()) {
          r.Error(at, "expected an object of states, got " + Got(states));
          continue;
        }
        for (const auto& [state, keys] : states.items()) {
          PoseTrack track;
          // States merge across files: a second file may add states to the same controller, and a
          // state it repeats replaces the earlier track. A track with errors is not stored, so
          // lookups fall back as if the state were not listed.
          if (r.Track(keys, at + "/" + state, track)) controllers_[controller][state] = std::move(track);
        }
      }
    } else if (key == "fallback") {
      if (!value.is_array()) {
        r.Error("/fallback", "expected an array of {\"match\", \"keys\"} entries, got " + Got(value));
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = "/fallback/" + std::to_string(i);
        const Json& entry = value[i];
        if (!entry.is_object() || !entry.contains("match") || !entry["match"].is_string()) {
          r.Error(at, "expected {\"match\": \"part of a state name\", \"keys\": [...]}");
          continue;
        }
        // An empty "match" is accepted and takes part only as the last resort in Find.
        Fallback f{Lower(entry["match"].get<std::string>()), {}};
        if (!entry.contains("keys")) {
          r.Error(at, "expected \"keys\": an array of key poses");
          continue;
        }
        // Position in fallback_ is priority, so entries are appended in file order.
        if (r.Track(entry["keys"], at + "/keys", f.track)) fallback_.push_back(std::move(f));
      }
    } else {
      // A "$schema" that is not a string ends up here too.
      r.Error("/" + key, "expected \"poses\", \"controllers\" or \"fallback\"");
    }
  }
}

namespace {
// What each joint value turns, for the schema; the angles are degrees.
const char* JointDoc(Joint joint) {
  // The sideways raises have no text of their own, because JointProperties skips them before
  // asking.
  switch (joint) {
    case Joint::Lean: return "torso leaned forward (+) or back about the hips, degrees";
    case Joint::Twist: return "torso turned about the spine, degrees";
    case Joint::Spin: return "the whole figure turned about its up axis, degrees";
    case Joint::Bob: return "hips raised (+) or lowered, in figure heights";
    case Joint::Head: return "head nodded forward (+), degrees";
    case Joint::LeftShoulder: return "left arm swung forward (+), degrees; or [swing, out] with its sideways raise";
    case Joint::LeftElbow: return "left forearm bent forward (+), degrees";
    case Joint::RightShoulder: return "right arm swung forward (+), degrees; or [swing, out] with its sideways raise";
    case Joint::RightElbow: return "right forearm bent forward (+), degrees";
    case Joint::LeftHip: return "left thigh swung forward (+), degrees";
    case Joint::LeftKnee: return "left shin bent back (+), degrees";
    case Joint::RightHip: return "right thigh swung forward (+), degrees";
    case Joint::RightKnee: return "right shin bent back (+), degrees";
    default: return "";
  }
}

// Builds the schema properties from the Joint enum and JointName, so a joint added there shows up
// in the schema without a change here. The shoulders accept either a number or an array of exactly
// two, as Reader::Joints does.
Json JointProperties() {
  Json props = Json::object();
  const Json number = {{"type", "number"}};
  for (int j = 0; j < kJointCount; ++j) {
    const Joint joint = static_cast<Joint>(j);
    const std::string name(JointName(joint));
    // This works because each swing precedes its raise in the enum: the swing's entry, with the
    // paired form, is already there when the raise comes up under the same name.
    if (props.contains(name)) continue;  // an arm's sideways raise is written with its swing
    const bool paired = joint == Joint::LeftShoulder || joint == Joint::RightShoulder;
    if (paired)
      props[name] = {{"anyOf", {number, {{"type", "array"}, {"items", number}, {"minItems", 2}, {"maxItems", 2}}}},
                     {"description", JointDoc(joint)}};
    else props[name] = {{"type", "number"}, {"description", JointDoc(joint)}};
  }
  return props;
}
}  // namespace

// The names come out sorted, since poses_ is an ordered map, so the schema lists them in a stable
// order.
std::vector<std::string> PoseLibrary::PoseNames() const {
  std::vector<std::string> names;
  for (const auto& [name, pose] : poses_) names.push_back(name);
  return names;
}

// Describes the format that AddFile reads, so the two have to change together. Keys and tracks are
// defined once under "$defs" and referred to from both "controllers" and "fallback". Objects with
// a fixed set of keys refuse additional ones, which lets an editor flag a misspelt joint.
std::string PoseLibrary::JsonSchema(const std::vector<std::string>& poseNames,
                                    const std::vector<std::string>& controllers) {
  Json key = JointProperties();
  key["t"] = {{"type", "number"},
              {"minimum", 0},
              {"maximum", 1},
              {"description", "when in the state's cycle, 0 to 1; keys in increasing order"}};
  key["pose"] = {{"type", "string"},
                 {"description", "a pose under \"poses\" (of any pose file) to start this key from"}};
  // An empty enum would refuse every value, so with no names given the pose is left as any string.
  if (!poseNames.empty()) key["pose"]["enum"] = poseNames;
  // Mind the braces: nlohmann::json makes an object of a list whose elements are all pairs
  // starting with a string, and an array of other lists. So {{"$ref", ...}} is an object, while
  // {"t"} is an array of one.
  const Json track = {{"type", "array"},
                      {"minItems", 1},
                      {"items", {{"$ref", "#/$defs/key"}}},
                      {"description", "key poses over one cycle of the state, eased between"}};
  Json doc = {
      {"$schema", "https://json-schema.org/draft/2020-12/schema"},
      {"title", "Freezeframe key poses (animations/poses/<file>.json): how the window poses animator states"},
      {"type", "object"},
      {"properties",
       {{"$schema", {{"type", "string"}, {"description", "the schema of this file, for editors"}}},
        {"poses",
         {{"type", "object"},
          {"description", "named poses: joint angles over the standing pose, for keys of every pose file"},
          {"additionalProperties",
           {{"type", "object"}, {"properties", JointProperties()}, {"additionalProperties", false}}}}},
        {"controllers",
         {{"type", "object"},
          {"description", "tracks by controller asset name (\"hero/normal\") and state name"},
          {"additionalProperties", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/track"}}}}}}},
        {"fallback",
         {{"type", "array"},
          {"description",
           "tracks for states no controller lists: the first whose \"match\" is a part (any case) of the state's "
           "name, then of its tag; an empty match takes any state"},
          {"items",
           {{"type", "object"},
            {"properties",
             {{"match", {{"type", "string"}, {"description", "part of a state name or tag"}}},
              {"keys", {{"$ref", "#/$defs/track"}}}}},
            {"required", {"match", "keys"}}}}}}}},
      {"additionalProperties", false},
      {"$defs",
       {{"track", track},
        {"key", {{"type", "object"}, {"properties", key}, {"required", {"t"}}, {"additionalProperties", false}}}}}};
  // propertyNames limits the keys under "controllers" and leaves their values to the track rules;
  // as with poses, an empty list sets no limit.
  if (!controllers.empty()) doc["properties"]["controllers"]["propertyNames"] = {{"enum", controllers}};
  return doc.dump(1);
}

// Matches both names exactly, case included, and ignores fallbacks, so null means that no pose
// file lists this state for this controller. The pointer refers into the library and must not
// outlive it.
const PoseTrack* PoseLibrary::FindOwn(std::string_view controller, std::string_view state) const {
  if (auto c = controllers_.find(controller); c != controllers_.end())
    if (auto s = c->second.find(state); s != c->second.end()) return &s->second;
  return nullptr;
}

// Tries the controller's own track, then all fallbacks against the state name, then all against
// the tag, and last the first with an empty match. With fallbacks "run" and "air", a state
// "AirDash" tagged "Run" gets "air": the state name is tried first, although "run" is listed
// earlier. Null means nothing applies.
const PoseTrack* PoseLibrary::Find(std::string_view controller, std::string_view state, std::string_view tag) const {
  if (const PoseTrack* own = FindOwn(controller, state)) return own;
  for (const std::string& text : {Lower(state), Lower(tag)}) {
    if (text.empty()) continue;
    // Empty matches are passed over here because an empty string is found in any text and would
    // win before the tag had its turn.
    for (const Fallback& f : fallback_)
      if (!f.match.empty() && text.find(f.match) != std::string::npos) return &f.track;
  }
  for (const Fallback& f : fallback_)
    if (f.match.empty()) return &f.track;
  return nullptr;
}

// The name must match exactly; null when no valid pose has it.
const Pose* PoseLibrary::FindPose(std::string_view name) const {
  auto it = poses_.find(name);
  return it == poses_.end() ? nullptr : &it->second;
}

}  // namespace engine
