/*
 * Runs the window's own loader for its error messages alone, and gathers the JSON schemas of the
 * look and pose files, narrowed to the names a content folder holds when the caller passes them.
 */
#include "engine/look/LookFiles.h"

#include "engine/look/ViewContent.h"

namespace engine {

void CheckLookFiles(const std::string& contentDir, std::vector<std::string>& errors) {
  ViewContent::Load(contentDir, errors);
}

std::vector<std::pair<std::string, std::string>> LookSchemas(const LookNames* names) {
  if (!names) return {{"look.schema.json", ViewStyle::JsonSchema()}, {"poses.schema.json", PoseLibrary::JsonSchema()}};
  std::vector<std::string> errors;  // the check reports them
  const PoseLibrary poses = PoseLibrary::Load(names->contentDir + "/animations/poses", errors);
  return {{"look.schema.json", ViewStyle::JsonSchema(names->scenes)},
          {"poses.schema.json", PoseLibrary::JsonSchema(poses.PoseNames(), names->controllers)}};
}

}  // namespace engine
