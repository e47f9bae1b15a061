#include "engine/look/LookFiles.h"

#include "engine/look/ViewContent.h"

namespace engine {

void CheckLookFiles(const std::string& contentDir, std::vector<std::string>& errors) {
  ViewContent::Load(contentDir, errors);
}

}  // namespace engine
