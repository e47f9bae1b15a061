#include "engine/look/LookFiles.h"

#include "engine/look/ViewContent.h"

namespace engine {

void CheckLookFiles(const std::string& contentDir, std::vector<std::string>& errors) {
  ViewContent::Load(contentDir, errors);
}

std::vector<std::pair<std::string, std::string>> LookSchemas() {
  return {{"look.schema.json", ViewStyle::JsonSchema()}, {"poses.schema.json", PoseLibrary::JsonSchema()}};
}

}  // namespace engine
