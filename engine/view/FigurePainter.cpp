#include "engine/view/FigurePainter.h"

#include <SDL_opengl.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/view/Characters.h"
#include "engine/view/SceneFields.h"
#include "engine/view/Shapes.h"

namespace engine {

namespace {
glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 R(float deg, Vec3 axis) { return glm::rotate(glm::mat4(1), glm::radians(deg), axis); }

void Load(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}

void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }

bool Shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

// A facing without the roll or pitch of the root, for items that hang level.
glm::mat4 Upright(const glm::mat4& root, Vec3 at) {
  Vec3 fwd = Vec3(root[2]);
  fwd.y = 0;
  const float len = glm::length(fwd);
  fwd = len > 1e-4f ? fwd / len : Vec3{0, 0, 1};
  const float yaw = std::atan2(fwd.x, fwd.z);
  return T(at) * glm::rotate(glm::mat4(1), yaw, Vec3{0, 1, 0});
}
}  // namespace

void DrawParts(const glm::mat4& view, const std::vector<FigurePart>& parts) {
  for (const FigurePart& p : parts) {
    Load(view, p.model);
    SetColor(p.color);
    switch (p.shape) {
      case FigurePart::Shape::Box: shapes::Box(p.size); break;
      case FigurePart::Shape::Sphere: shapes::Sphere(p.size.x); break;
      case FigurePart::Shape::Capsule: shapes::Capsule(p.size.x, p.size.y); break;
    }
  }
}

void FigurePainter::Draw(const glm::mat4& view, const CharacterView& c, float time) {
  if (c.ragdoll) {
    DrawRagdoll(view, c);
    return;
  }
  FigureAnchors at;
  DrawParts(view, BuildFigure(c.root, c.pose, c.look, &at));
  DrawHeld(view, c, at, time);
}

void FigurePainter::DrawRagdoll(const glm::mat4& view, const CharacterView& c) {
  bool separateLegs = false;
  for (const SceneObject* piece : c.pieces)
    if (piece->name().find("eg") != std::string::npos) separateLegs = true;
  for (const SceneObject* piece : c.pieces) {
    if (!piece->activeInHierarchy()) continue;
    const glm::mat4 at = piece->transform().localToWorld();
    Load(view, at);
    const std::string& name = piece->name();
    const bool round = piece->GetComponent<SphereCollider>() || name.find("ead") != std::string::npos;
    if (round) {
      SetColor(c.look.skin);
      shapes::Sphere(0.5f);
      // Hair over the top of the head, as on the standing figure.
      Load(view, at * T({0, 0.22f, -0.03f}));
      SetColor(c.look.hair);
      shapes::Box({1.02f, 0.42f, 1.0f});
    } else if (name.find("eg") != std::string::npos) {
      SetColor(c.look.pants);
      shapes::Box({1, 1, 1});
    } else {
      SetColor(c.look.shirt);
      shapes::Box({1, 1, 1});
      if (!separateLegs) {  // one body piece wears the trousers on its lower half
        SetColor(c.look.pants);
        Load(view, at * T({0, -0.3f, 0}));
        shapes::Box({1.02f, 0.4f, 1.02f});
      }
    }
  }
}

void FigurePainter::DrawHeld(const glm::mat4& view, const CharacterView& c, const FigureAnchors& at, float time) {
  const Component* powers = FindOn(*c.model, "PowerInstancer");
  const float h = c.look.height;
  const glm::mat4 facing = Upright(c.root, Vec3(c.root[3]));
  std::vector<FigurePart> parts;
  auto add = [&](FigurePart::Shape s, const glm::mat4& m, Vec3 size, Color col) { parts.push_back({s, m, size, col}); };
  if (powers) {
    if (Shown(RefField(*powers, "wing"))) {
      // Two feathered wings off the shoulder blades, beating.
      const float beat = 25 * std::sin(time * 14);
      for (float side : {-1.0f, 1.0f}) {
        const glm::mat4 base = facing * T({side * 0.12f * h, 1.45f * h, -0.2f * h}) * R(side * (30 + beat), {0, 0, 1}) *
                               R(side * -20, {0, 1, 0});
        for (int f = 0; f < 3; ++f)
          add(FigurePart::Shape::Box,
              base * T({side * (0.35f + 0.05f * f) * h, -0.08f * f * h, 0}) * R(side * -12.0f * f, {0, 0, 1}),
              Vec3{0.7f * h, 0.12f * h, 0.04f * h}, Color{0.98f, 0.97f - 0.05f * f, 0.92f, 1});
      }
    }
    if (Shown(RefField(*powers, "head_bomb"))) {
      const glm::mat4 bomb = T(at.head);
      add(FigurePart::Shape::Sphere, bomb, Vec3{0.26f * h}, Color{0.1f, 0.1f, 0.12f, 1});
      add(FigurePart::Shape::Capsule, bomb * T({0, 0.3f * h, 0}), Vec3{0.03f * h, 0.16f * h, 0},
          Color{0.75f, 0.6f, 0.35f, 1});
      const float flicker = 0.7f + 0.3f * std::sin(time * 40);
      add(FigurePart::Shape::Sphere, bomb * T({0, 0.42f * h, 0}), Vec3{0.07f * h * flicker}, Color{1, 0.75f, 0.1f, 1});
    }
    if (Shown(RefField(*powers, "hammer"))) {
      const glm::mat4 grip = Upright(c.root, at.rightHand);
      add(FigurePart::Shape::Capsule, grip * T({0, 0.15f * h, 0}), Vec3{0.035f * h, 0.55f * h, 0},
          Color{0.45f, 0.3f, 0.18f, 1});
      add(FigurePart::Shape::Box, grip * T({0, 0.45f * h, 0}), Vec3{0.22f * h, 0.2f * h, 0.36f * h},
          Color{0.62f, 0.64f, 0.68f, 1});
    }
    if (Shown(RefField(*powers, "thunderFX"))) {
      for (int k = 0; k < 6; ++k) {
        const float a = time * 9 + k * 1.05f;
        add(FigurePart::Shape::Box,
            T(at.rightHand +
              Vec3{0.35f * std::cos(a) * h, (0.5f + 0.2f * std::sin(a * 1.7f)) * h, 0.35f * std::sin(a) * h}) *
                R(a * 57, {0.3f, 1, 0.2f}),
            Vec3{0.03f * h, 0.3f * h, 0.03f * h}, Color{0.7f, 0.85f, 1, 1});
      }
    }
    if (Shown(RefField(*powers, "shield"))) {
      const glm::mat4 arm =
          Upright(c.root, at.leftHand + Vec3{0, 0.1f * h, 0}) * T({0, 0, 0.12f * h}) * R(90, {1, 0, 0});
      const Color rings[] = {
          {0.8f, 0.12f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.8f, 0.12f, 0.12f, 1}, {0.15f, 0.3f, 0.75f, 1}};
      for (int r = 0; r < 4; ++r)
        add(FigurePart::Shape::Box, arm * T({0, 0.01f * r, 0}) * R(45, {0, 1, 0}),
            Vec3{(0.5f - 0.11f * r) * h, 0.03f, (0.5f - 0.11f * r) * h}, rings[r]);
    }
    if (Shown(RefField(*powers, "dust"))) {
      for (int k = 0; k < 8; ++k) {
        const float a = k * 0.785f + time * 2;
        add(FigurePart::Shape::Sphere, facing * T({std::cos(a) * 0.6f * h, 0.12f * h, std::sin(a) * 0.6f * h}),
            Vec3{(0.15f + 0.05f * std::sin(time * 5 + k)) * h}, Color{0.72f, 0.62f, 0.5f, 1});
      }
    }
    if (Shown(RefField(*powers, "trail"))) {
      for (int k = 1; k <= 5; ++k)
        add(FigurePart::Shape::Box, facing * T({0, 1.1f * h, -0.35f * k * h}),
            Vec3{0.5f * h / k, 0.9f * h / k, 0.3f * h}, Color{0.6f, 0.85f, 1, 1});
    }
  }
  DrawParts(view, parts);

  // The hero in hulk form (tag "Power") glows green.
  const Transform* top = &c.model->transform();
  while (top->parent()) top = top->parent();
  const SceneObject* owner = &top->gameObject();
  if (owner->CompareTag("Power") && c.kind == "hulk") {
    glDepthMask(GL_FALSE);
    const float pulse = 0.5f + 0.5f * std::sin(time * 6);
    Load(view, facing * T({0, 1.0f * h, 0}) * glm::scale(glm::mat4(1), Vec3{0.8f, 1.25f, 0.8f}));
    SetColor({0.45f, 1, 0.3f, 0.12f + 0.1f * pulse});
    shapes::Sphere(1.0f * h);
    glDepthMask(GL_TRUE);
  }
}

}  // namespace engine
