#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/look/Pose.h"

namespace engine {

// Key poses of animator states, read from content/animations/poses/*.json, so content decides
// how a state looks. A file holds named poses ("poses"), tracks per controller and state
// ("controllers": {"hero/normal": {"Run": [keys]}}) and fallbacks for states no controller
// lists ("fallback": [{"match": "run", "keys": [keys]}], matched as a case-blind part of the
// state's name, then of its tag). A key is {"t": 0.5, "pose": "name", "lElbow": 90, ...}.
class PoseLibrary {
 public:
  // Reads every pose file in `dir` (a missing folder is an empty library); each error names
  // the file, the JSON pointer and what was expected.
  static PoseLibrary Load(const std::string& dir, std::vector<std::string>& errors);
  // Reads one file's text; `file` is how errors name it. `posesRead`: its named poses are in.
  void AddFile(const std::string& file, const std::string& text, std::vector<std::string>& errors,
               bool posesRead = false);
  // JSON Schema (draft 2020-12) of one pose file; non-empty lists are the names it offers for
  // "pose" and for "controllers" keys.
  static std::string JsonSchema(const std::vector<std::string>& poseNames = {},
                                const std::vector<std::string>& controllers = {});

  // The track for `state` of controller `controller`; a fallback by name or tag; else null.
  const PoseTrack* Find(std::string_view controller, std::string_view state, std::string_view tag) const;
  // Only the controller's own track for `state`, without fallbacks; null when it has none.
  const PoseTrack* FindOwn(std::string_view controller, std::string_view state) const;
  const Pose* FindPose(std::string_view name) const;
  std::vector<std::string> PoseNames() const;
  bool empty() const { return controllers_.empty() && fallback_.empty(); }

 private:
  struct Fallback {
    std::string match;  // lower case
    PoseTrack track;
  };
  std::map<std::string, Pose, std::less<>> poses_;
  std::map<std::string, std::map<std::string, PoseTrack, std::less<>>, std::less<>> controllers_;
  std::vector<Fallback> fallback_;
};

}  // namespace engine
