#pragma once
#include <string>
#include <vector>

#include "engine/look/PoseLibrary.h"
#include "engine/look/ViewStyle.h"

namespace engine {

// What the window dresses the scene with: key poses of animator states and the looks of
// characters and levels.
struct ViewContent {
  PoseLibrary poses;
  ViewStyle style;

  // content/animations/poses/*.json and content/look.json; errors name file and place.
  static ViewContent Load(const std::string& contentDir, std::vector<std::string>& errors);
};

}  // namespace engine
