#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/look/ViewStyle.h"

namespace engine {

class World;
class SceneObject;

// The level's surroundings: a sky gradient, the ground as a road with lane markings and
// kerbs, land and trees beside it, a skyline ahead, and blob shadows under what stands on it.
class SceneryPainter {
 public:
  // The sky over the whole view, before anything else; leaves depth untouched.
  void DrawSky(const SceneryColors& colors);
  // Every object tagged "Ground" with a box renderer becomes a stretch of road.
  void DrawGround(const glm::mat4& view, const World& world, const SceneryColors& colors, bool fromScene);
  // A soft dark disc on the ground under each point, sized by `radius`, fading with height.
  void DrawShadows(const glm::mat4& view, const std::vector<Vec4>& centresAndRadii);

  float groundTop() const { return groundTop_; }

 private:
  float groundTop_ = 0;
};

}  // namespace engine
