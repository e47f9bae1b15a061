#pragma once
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/view/LensFade.h"
#include "engine/view/PainterTable.h"

namespace engine {

class World;
class SceneObject;
class ParticleEffect;
class ViewStyle;

// Draws what powers and effects are: the objects the game's effect looks name by component,
// lines (a rope) as strands, particle bursts over their duration and loose fracture pieces.
class EffectPainter {
 public:
  // `looks` must outlive the painter.
  explicit EffectPainter(const std::vector<EffectLook>& looks) : looks_(looks) {}

  // The lit parts of every active object a look names (or a loose fracture piece), in object order.
  void CollectSolid(const World& world, float time, Parts& out) const;
  // The glowing parts of the same, drawn unlit after every solid.
  void CollectGlow(const World& world, float time, Parts& out) const;

  // Where the camera is this frame: what comes nearer to it than `fade` says fades.
  void SetLens(Vec3 eye, const NearFade& fade) {
    eye_ = eye;
    fade_ = fade;
  }

  void DrawSolid(const glm::mat4& view, const World& world, float time);
  // Objects whose own renderers the painter's drawing replaces (a drawing instead of a placeholder ball).
  void Replaced(const World& world, std::unordered_set<const SceneObject*>& out) const;
  // Glows, beams and bursts, drawn after every solid with depth writes off.
  void DrawGlow(const glm::mat4& view, const World& world, float time, const ViewStyle& style);

 private:
  void DrawBurst(const glm::mat4& view, const ParticleEffect& fx, const ViewStyle& style);

  // How much of a drawing at `at` of `radius` shows, for its distance from the eye.
  float NearAlpha(Vec3 at, float radius) const { return NearFadeAlpha(fade_, DistanceToBall(eye_, at, radius)); }

  const std::vector<EffectLook>& looks_;
  Vec3 eye_{0, 0, 0};
  NearFade fade_;
};

}  // namespace engine
