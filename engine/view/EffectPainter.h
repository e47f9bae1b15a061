#pragma once
#include <unordered_set>

#include "engine/core/Math.h"

namespace engine {

class World;
class SceneObject;
class ParticleEffect;

// Draws what powers and effects are, read from the scene by behaviour and component: the
// flying fists, the head bomb, the laser beam, the thrown shield and hammer, the hook and
// rope, bullets, particle bursts over their duration, mind-control rings and loose fracture
// pieces.
class EffectPainter {
 public:
  void DrawSolid(const glm::mat4& view, const World& world, float time);
  // Objects whose own renderers the painter's drawing replaces (a fist instead of a ball).
  static void Replaced(const World& world, std::unordered_set<const SceneObject*>& out);
  // Glows, beams and bursts, drawn after every solid with depth writes off.
  void DrawGlow(const glm::mat4& view, const World& world, float time);

 private:
  void DrawBurst(const glm::mat4& view, const ParticleEffect& fx);
};

}  // namespace engine
