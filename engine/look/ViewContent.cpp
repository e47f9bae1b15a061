/*
 * Builds the window's content from one folder; both loaders append to the same error list, poses
 * first.
 */
#include "engine/look/ViewContent.h"

namespace engine {

ViewContent ViewContent::Load(const std::string& contentDir, std::vector<std::string>& errors) {
  ViewContent c;
  c.poses = PoseLibrary::Load(contentDir + "/animations/poses", errors);
  c.style = ViewStyle::Load(contentDir + "/look.json", errors);
  return c;
}

}  // namespace engine
