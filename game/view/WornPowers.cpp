/*
 * Turns the items that a character's PowerInstancer component refers to into simple painted shapes
 * on the figure. WornPowerItems lists the referenced objects, active or not, while PaintWornPowers
 * draws shapes only for those active in the scene. PaintHulkGlow does not look at that component:
 * it goes by the root object's tag and the character's kind, and fills the glow list. Nothing is
 * kept between calls, so motion comes from the time passed in.
 */
#include "game/view/WornPowers.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/view/Characters.h"
#include "engine/view/SceneFields.h"
#include "game/view/Palette.h"

namespace {
using engine::Color;
using engine::FigurePart;
using engine::SceneObject;
using engine::Vec3;
using Shape = FigurePart::Shape;

// The power instancer's fields that name what the model wears or holds.
constexpr const char* kWorn[] = {"wing", "trail", "head_bomb", "hammer", "shield", "thunderFX", "dust"};

glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 R(float deg, Vec3 axis) { return glm::rotate(glm::mat4(1), glm::radians(deg), axis); }

bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

// A facing without the roll or pitch of the root, for items that hang level.
glm::mat4 Upright(const glm::mat4& root, Vec3 at) {
  // Column 2 of the matrix is the figure's forward axis. Dropping its height leaves the yaw alone:
  // forward {1, 0, 0} gives atan2(1, 0), a quarter turn. A figure facing straight up or down has
  // no length left to divide by and takes +z.
  Vec3 fwd = Vec3(root[2]);
  fwd.y = 0;
  const float len = glm::length(fwd);
  fwd = len > 1e-4f ? fwd / len : Vec3{0, 0, 1};
  const float yaw = std::atan2(fwd.x, fwd.z);
  return T(at) * glm::rotate(glm::mat4(1), yaw, Vec3{0, 1, 0});
}
}  // namespace

void WornPowerItems(const SceneObject& model, std::vector<const SceneObject*>& out) {
  if (const engine::Component* powers = engine::FindOn(model, "PowerInstancer"))
    for (const char* field : kWorn)
      if (const SceneObject* o = engine::RefField(*powers, field)) out.push_back(o);
}

void PaintWornPowers(const engine::CharacterView& c, const engine::FigureAnchors& at, float time, engine::Parts& parts,
                     engine::Parts&) {
  const engine::Component* powers = engine::FindOn(*c.model, "PowerInstancer");
  if (!powers) return;
  const float h = c.look.height;
  const glm::mat4 facing = Upright(c.root, Vec3(c.root[3]));
  auto add = [&](Shape s, const glm::mat4& m, Vec3 size, Color col) { parts.push_back({s, m, size, col}); };
  if (Shown(engine::RefField(*powers, "wing"))) {
    // Two feathered wings off the shoulder blades, beating.
    const float beat = 25 * std::sin(time * 14);
    // The beat swings between -25 and 25, so the wings' roll runs from 5 to 55 degrees; side
    // mirrors it.
    for (float side : {-1.0f, 1.0f}) {
      const glm::mat4 base = facing * T({side * 0.12f * h, 1.45f * h, -0.2f * h}) * R(side * (30 + beat), {0, 0, 1}) *
                             R(side * -20, {0, 1, 0});
      for (int f = 0; f < 3; ++f)
        add(Shape::Box, base * T({side * (0.35f + 0.05f * f) * h, -0.08f * f * h, 0}) * R(side * -12.0f * f, {0, 0, 1}),
            Vec3{0.7f * h, 0.12f * h, 0.04f * h}, Color{0.98f, 0.97f - 0.05f * f, 0.92f, 1});
    }
  }
  if (Shown(engine::RefField(*powers, "head_bomb"))) {
    const glm::mat4 bomb = T(at.head);
    add(Shape::Sphere, bomb, Vec3{0.26f * h}, palette::kBomb);
    add(Shape::Capsule, bomb * T({0, 0.3f * h, 0}), Vec3{0.03f * h, 0.16f * h, 0}, palette::kFuse);
    const float flicker = 0.7f + 0.3f * std::sin(time * 40);
    add(Shape::Sphere, bomb * T({0, 0.42f * h, 0}), Vec3{0.07f * h * flicker}, Color{1, 0.75f, 0.1f, 1});
  }
  if (Shown(engine::RefField(*powers, "hammer"))) {
    const glm::mat4 grip = Upright(c.root, at.rightHand);
    add(Shape::Capsule, grip * T({0, 0.15f * h, 0}), Vec3{0.035f * h, 0.55f * h, 0}, palette::kHammerHandle);
    add(Shape::Box, grip * T({0, 0.45f * h, 0}), Vec3{0.22f * h, 0.2f * h, 0.36f * h}, palette::kHammerHead);
  }
  if (Shown(engine::RefField(*powers, "thunderFX"))) {
    for (int k = 0; k < 6; ++k) {
      // Steps of 1.05 radians are about 60 degrees, which spreads the six bolts round a full
      // circle. The factor 57 below turns the angle roughly into degrees for R, so a bolt spins as
      // fast as it circles.
      const float a = time * 9 + k * 1.05f;
      add(Shape::Box,
          T(at.rightHand +
            Vec3{0.35f * std::cos(a) * h, (0.5f + 0.2f * std::sin(a * 1.7f)) * h, 0.35f * std::sin(a) * h}) *
              R(a * 57, {0.3f, 1, 0.2f}),
          Vec3{0.03f * h, 0.3f * h, 0.03f * h}, Color{0.7f, 0.85f, 1, 1});
    }
  }
  if (Shown(engine::RefField(*powers, "shield"))) {
    // The quarter turn about x points the boxes' thin y axis forward. Each smaller square then
    // sits 0.01 further to the front, so the larger one behind shows round it: widths go 0.5,
    // 0.39, 0.28 and 0.17 of the height.
    const glm::mat4 arm = Upright(c.root, at.leftHand + Vec3{0, 0.1f * h, 0}) * T({0, 0, 0.12f * h}) * R(90, {1, 0, 0});
    for (int r = 0; r < 4; ++r)
      add(Shape::Box, arm * T({0, 0.01f * r, 0}) * R(45, {0, 1, 0}),
          Vec3{(0.5f - 0.11f * r) * h, 0.03f, (0.5f - 0.11f * r) * h}, palette::kShieldRings[r]);
  }
  if (Shown(engine::RefField(*powers, "dust"))) {
    for (int k = 0; k < 8; ++k) {
      const float a = k * 0.785f + time * 2;
      add(Shape::Sphere, facing * T({std::cos(a) * 0.6f * h, 0.12f * h, std::sin(a) * 0.6f * h}),
          Vec3{(0.15f + 0.05f * std::sin(time * 5 + k)) * h}, Color{0.72f, 0.62f, 0.5f, 1});
    }
  }
  if (Shown(engine::RefField(*powers, "trail"))) {
    // Counting starts at 1 because the size is divided by k: the first box is 0.5 of the height
    // wide and 0.35 behind, the fifth 0.1 wide and 1.75 behind.
    for (int k = 1; k <= 5; ++k)
      add(Shape::Box, facing * T({0, 1.1f * h, -0.35f * k * h}), Vec3{0.5f * h / k, 0.9f * h / k, 0.3f * h},
          Color{0.6f, 0.85f, 1, 1});
  }
}

void PaintHulkGlow(const engine::CharacterView& c, const engine::FigureAnchors&, float time, engine::Parts&,
                   engine::Parts& glow) {
  // The hero's root is tagged "Power" while he is in hulk form.
  const engine::Transform* top = &c.model->transform();
  while (top->parent()) top = top->parent();
  // Both must hold, the tag on the topmost object and the kind of this character, so other kinds
  // under a tagged root get no glow.
  if (!top->gameObject().CompareTag("Power") || c.kind != "hulk") return;
  const float h = c.look.height;
  const float pulse = 0.5f + 0.5f * std::sin(time * 6);
  const glm::mat4 facing = Upright(c.root, Vec3(c.root[3]));
  glow.push_back({Shape::Sphere, facing * T({0, 1.0f * h, 0}) * glm::scale(glm::mat4(1), Vec3{0.8f, 1.25f, 0.8f}),
                  Vec3{1.0f * h}, Color{0.45f, 1, 0.3f, 0.12f + 0.1f * pulse}});
}
