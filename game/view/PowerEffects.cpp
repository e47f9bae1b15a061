/*
 * Draws the powers in flight out of simple shapes. Each painter reads the object's placement, and
 * for most its effect size, and appends shapes to the parts list it is given; it keeps nothing
 * between calls, and movement comes from the time passed in. PowerEffectLooks ties the painters to
 * behaviour names, with up to two for each: the first builds the body, the second adds see-through
 * parts such as a streak, a spark or a beam.
 */
#include "game/view/PowerEffects.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/services/MeshRenderer.h"
#include "engine/view/SceneFields.h"
#include "game/view/Palette.h"

namespace {
using engine::Color;
using engine::FigurePart;
using engine::Parts;
using engine::SceneObject;
using engine::Vec3;
using Shape = FigurePart::Shape;

glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
// Takes degrees, while glm wants radians. Products of these matrices act right to left, so the
// last factor written moves the shape first.
glm::mat4 R(float deg, Vec3 axis) { return glm::rotate(glm::mat4(1), glm::radians(deg), axis); }

// A fist is hidden once it has hit: the burst takes over.
bool HasHit(const SceneObject& o) {
  // An object without a mesh counts as not having hit, so it goes on being drawn.
  const auto* mesh = o.GetComponentInChildren<engine::MeshRenderer>(true);
  return mesh && !mesh->enabled();
}

void Fist(const SceneObject& o, float, Parts& parts) {
  if (HasHit(o)) return;
  const auto* mesh = o.GetComponentInChildren<engine::MeshRenderer>(true);
  // Takes the mesh's own colour, so differently coloured gloves need no painter of their own; red
  // stands in when there is no mesh.
  const Color glove = mesh ? mesh->material.color : Color{0.85f, 0.15f, 0.15f, 1};
  const glm::mat4 at = engine::Placement(o);
  const float size = engine::EffectSize(o);
  parts.push_back({Shape::Sphere, at, Vec3{0.32f * size}, glove});
  // The knuckles sit at x = -0.18, -0.06, 0.06 and 0.18 times the size, evenly about the middle.
  for (int k = 0; k < 4; ++k)
    parts.push_back(
        {Shape::Sphere, at * T({(-0.18f + 0.12f * k) * size, 0.12f * size, 0.22f * size}), Vec3{0.09f * size}, glove});
  // Capsules and cylinders run along their local y, so the quarter turn about x lays the forearm
  // along z, behind the fist.
  parts.push_back({Shape::Capsule, at * T({0, 0, -0.35f * size}) * R(90, {1, 0, 0}), Vec3{0.2f * size, 0.5f * size, 0},
                   Color{glove.r * 0.7f, glove.g * 0.7f, glove.b * 0.7f, 1}});
}

// A streak behind what flies.
void Streak(const SceneObject& o, float, Parts& parts) {
  // Goes out together with the fist. The bullet shares this painter, so its streak also ends once
  // its mesh is disabled.
  if (HasHit(o)) return;
  const float s = engine::EffectSize(o);
  // Centred 0.9 back and 1.4 long, it covers 0.2 to 1.6 sizes behind the object, leaving a gap at
  // the centre.
  parts.push_back({Shape::Cylinder, engine::Placement(o) * T({0, 0, -0.9f * s}) * R(90, {1, 0, 0}),
                   Vec3{0.18f * s, 1.4f * s, 0}, Color{1, 0.9f, 0.6f, 0.35f}});
}

void Bomb(const SceneObject& o, float, Parts& parts) {
  const glm::mat4 at = engine::Placement(o);
  const float s = engine::EffectSize(o);
  parts.push_back({Shape::Sphere, at, Vec3{0.35f * s}, palette::kBomb});
  // LitFuse places its spark at 0.55 to meet the upper end of this fuse, so the two heights must
  // move together.
  parts.push_back({Shape::Capsule, at * T({0, 0.42f * s, 0}), Vec3{0.04f * s, 0.2f * s, 0}, palette::kFuse});
}

void LitFuse(const SceneObject& o, float time, Parts& parts) {
  // Swings between 0.2 and 1, so the spark shrinks to a fifth of its size but never vanishes.
  const float flicker = 0.6f + 0.4f * std::sin(time * 45);
  const float s = engine::EffectSize(o);
  parts.push_back({Shape::Sphere, engine::Placement(o) * T({0, 0.55f * s, 0}), Vec3{0.1f * flicker * s},
                   Color{1, 0.7f, 0.1f, 0.8f}});
}

void SpinningShield(const SceneObject& o, float time, Parts& parts) {
  const float s = engine::EffectSize(o);
  // The spin acts first, about the disc's own axis, and the quarter turn then stands the disc up
  // to face along z. At 720 degrees it makes two turns per unit of time.
  const glm::mat4 disc = engine::Placement(o) * R(90, {1, 0, 0}) * R(time * 720, {0, 1, 0});
  // Four squares of side 0.7, 0.55, 0.4 and 0.25, each turned 45 degrees further and raised a
  // little so the smaller ones show on top. The bound matches the four entries of kShieldRings and
  // must not outgrow them.
  for (int r = 0; r < 4; ++r)
    parts.push_back({Shape::Box, disc * T({0, 0.015f * r, 0}) * R(45.0f * r, {0, 1, 0}),
                     Vec3{(0.7f - 0.15f * r) * s, 0.04f, (0.7f - 0.15f * r) * s}, palette::kShieldRings[r]});
}

void Hammer(const SceneObject& o, float, Parts& parts) {
  const glm::mat4 at = engine::Placement(o);
  const float s = engine::EffectSize(o);
  parts.push_back({Shape::Capsule, at * T({0, -0.25f * s, 0}), Vec3{0.05f * s, 0.8f * s, 0}, palette::kHammerHandle});
  parts.push_back({Shape::Box, at * T({0, 0.2f * s, 0}), Vec3{0.3f * s, 0.3f * s, 0.55f * s}, palette::kHammerHead});
}

void Hook(const SceneObject& o, float, Parts& parts) {
  // Each prong is tilted, pushed out from the centre, then swung to 0, 120 or 240 degrees. Effect
  // size is not applied here, nor to the bullet.
  const glm::mat4 at = engine::Placement(o);
  for (int k = 0; k < 3; ++k)
    parts.push_back({Shape::Box, at * R(120.0f * k, {0, 1, 0}) * T({0, 0, 0.12f}) * R(35, {1, 0, 0}),
                     Vec3{0.05f, 0.05f, 0.3f}, Color{0.55f, 0.56f, 0.6f, 1}});
}

void Bullet(const SceneObject& o, float, Parts& parts) {
  parts.push_back(
      {Shape::Capsule, engine::Placement(o) * R(90, {1, 0, 0}), Vec3{0.05f, 0.25f, 0}, Color{0.95f, 0.8f, 0.2f, 1}});
}

// The beam runs from the fist it was fired from through the bolt.
void Beam(const SceneObject& o, float time, Parts& parts) {
  const Vec3 tip = o.transform().position();
  const engine::Component* laser = engine::FindOn(o, "LaserController");
  const SceneObject* from = laser ? engine::RefField(*laser, "point") : nullptr;
  // With no firing point to read, the beam starts 1.5 units behind the bolt along its forward
  // direction.
  const Vec3 start = from ? from->transform().position() : tip - o.transform().forward() * 1.5f;
  const Vec3 d = tip - start;
  const float len = glm::length(d);
  // Guards the division by len when bolt and fist coincide; the glow at the tip is still drawn.
  if (len > 1e-3f) {
    // The cylinder is centred on its position, so it goes at the midpoint with its y axis turned
    // towards the tip.
    const glm::mat4 beam = T((start + tip) * 0.5f) * glm::mat4_cast(engine::FromToRotation({0, 1, 0}, d / len));
    const float flicker = 0.85f + 0.15f * std::sin(time * 50);
    parts.push_back({Shape::Cylinder, beam, Vec3{0.16f, len, 0}, Color{1, 0.15f, 0.1f, 0.35f * flicker}});
    parts.push_back({Shape::Cylinder, beam, Vec3{0.05f, len, 0}, Color{1, 0.85f, 0.8f, 0.9f}});
  }
  parts.push_back({Shape::Sphere, T(tip), Vec3{0.25f}, Color{1, 0.3f, 0.2f, 0.6f}});
}
}  // namespace

std::vector<engine::EffectLook> PowerEffectLooks() {
  return {
      {"PunchController", true, Fist, Streak},     {"SuperPunchController", true, Fist, Streak},
      {"HeadExplosive", true, Bomb, LitFuse},      {"ShieldController", true, SpinningShield, nullptr},
      {"HammerController", true, Hammer, nullptr}, {"GrapController", false, Hook, nullptr},
      {"BulletController", false, Bullet, Streak}, {"LaserController", false, nullptr, Beam},
  };
}
