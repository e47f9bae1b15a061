#include "game/view/HitMarks.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/view/Characters.h"
#include "engine/view/SceneFields.h"

namespace {
using engine::Color;
using engine::FigurePart;
using engine::Vec3;
using Shape = FigurePart::Shape;

// How much of the flash colour covers the figure: enough to read as white at a glance, while
// the figure's shape still shows through.
constexpr float kFlashStrength = 0.85f;

glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 R(float deg, Vec3 axis) { return glm::rotate(glm::mat4(1), glm::radians(deg), axis); }
}  // namespace

engine::Color HitTint(const engine::SceneObject& model) {
  const engine::Component* flash = engine::FindUp(model, "HitFlash");
  if (!flash || engine::NumberField(*flash, "framesLeft") <= 0) return {0, 0, 0, 0};
  Color c = engine::ColorField(*flash, "color");
  c.a = kFlashStrength;
  return c;
}

void PaintDeathTimer(const engine::CharacterView& c, const engine::FigureAnchors& at, float, engine::Parts&,
                     engine::Parts& glow) {
  if (c.ragdoll) return;
  const engine::Component* timer = engine::FindUp(*c.model, "DeathTimer");
  if (!timer) return;
  const double left = engine::NumberField(*timer, "left");
  const double total = engine::NumberField(*timer, "total");
  if (left <= 0 || total <= 0) return;
  // The face pulses on each whole second still to go, so the mark ticks in game time.
  const float tick = static_cast<float>(left - std::floor(left));
  const float pulse = 0.75f + 0.25f * tick * tick;
  const Vec3 above = at.head + Vec3{0, 0.45f * c.look.height, 0};
  // A disc facing along the figure's back, where the camera follows from.
  const glm::mat4 face =
      T(above) * glm::rotate(glm::mat4(1), std::atan2(c.root[2][0], c.root[2][2]), Vec3{0, 1, 0}) * R(90, {1, 0, 0});
  glow.push_back({Shape::Cylinder, face, Vec3{0.32f * pulse, 0.04f, 0}, Color{1, 0.85f, 0.2f, 0.9f}});
  glow.push_back(
      {Shape::Cylinder, face * T({0, -0.025f, 0}), Vec3{0.26f * pulse, 0.02f, 0}, Color{0.15f, 0.1f, 0.1f, 0.95f}});
  // The hand starts at twelve and sweeps once round as the seconds run out.
  const float swept = 360.0f * static_cast<float>(1 - left / total);
  glow.push_back({Shape::Box, face * T({0, -0.05f, 0}) * R(-swept, {0, 1, 0}) * T({0, 0, -0.1f}),
                  Vec3{0.035f, 0.02f, 0.2f}, Color{1, 0.2f, 0.15f, 1}});
}
