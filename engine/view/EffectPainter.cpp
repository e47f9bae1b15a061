#include "engine/view/EffectPainter.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/LineRenderer.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/ParticleEffect.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/view/FigurePainter.h"
#include "engine/view/SceneFields.h"
#include "engine/view/Shapes.h"

namespace engine {

namespace {
using Shape = FigurePart::Shape;
glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 R(float deg, Vec3 axis) { return glm::rotate(glm::mat4(1), glm::radians(deg), axis); }
glm::mat4 S(Vec3 v) { return glm::scale(glm::mat4(1), v); }

void Load(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}
void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }

bool NameHas(const SceneObject& o, std::string_view part) {
  std::string n = o.name();
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n.find(part) != std::string::npos;
}

// The object's world placement without its scale, and the scale apart.
glm::mat4 Placement(const SceneObject& o) {
  const Transform& t = o.transform();
  return T(t.position()) * glm::mat4_cast(t.rotation());
}
float Size(const SceneObject& o) { return std::max(0.2f, glm::length(o.transform().lossyScale()) / 1.732f); }

// Small stable pseudo-random numbers per particle, so a burst looks the same every frame.
float Hash(uint32_t seed, uint32_t k) {
  uint32_t x = seed * 747796405u + k * 2891336453u + 12345u;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

void Fist(std::vector<FigurePart>& parts, const glm::mat4& at, float size, Color glove) {
  parts.push_back({Shape::Sphere, at, Vec3{0.32f * size}, glove});
  for (int k = 0; k < 4; ++k)
    parts.push_back(
        {Shape::Sphere, at * T({(-0.18f + 0.12f * k) * size, 0.12f * size, 0.22f * size}), Vec3{0.09f * size}, glove});
  parts.push_back({Shape::Capsule, at * T({0, 0, -0.35f * size}) * R(90, {1, 0, 0}), Vec3{0.2f * size, 0.5f * size, 0},
                   Color{glove.r * 0.7f, glove.g * 0.7f, glove.b * 0.7f, 1}});
}
}  // namespace

void EffectPainter::Replaced(const World& world, std::unordered_set<const SceneObject*>& out) {
  for (const auto& owned : world.objects()) {
    const SceneObject& o = *owned;
    if (!FindOn(o, "PunchController") && !FindOn(o, "SuperPunchController") && !FindOn(o, "HeadExplosive") &&
        !FindOn(o, "ShieldController") && !FindOn(o, "HammerController"))
      continue;
    out.insert(&o);
    for (const MeshRenderer* m : o.GetComponentsInChildren<MeshRenderer>(true)) out.insert(&m->gameObject());
  }
}

void EffectPainter::DrawSolid(const glm::mat4& view, const World& world, float time) {
  std::vector<FigurePart> parts;
  for (const auto& owned : world.objects()) {
    const SceneObject& o = *owned;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    const glm::mat4 at = Placement(o);
    const float s = Size(o);
    if (FindOn(o, "PunchController") || FindOn(o, "SuperPunchController")) {
      // Hidden once it has hit: the burst takes over.
      const auto* mesh = o.GetComponentInChildren<MeshRenderer>(true);
      if (mesh && !mesh->enabled()) continue;
      Fist(parts, at, s, mesh ? mesh->material.color : Color{0.85f, 0.15f, 0.15f, 1});
    } else if (FindOn(o, "HeadExplosive")) {
      parts.push_back({Shape::Sphere, at, Vec3{0.35f * s}, Color{0.1f, 0.1f, 0.12f, 1}});
      parts.push_back(
          {Shape::Capsule, at * T({0, 0.42f * s, 0}), Vec3{0.04f * s, 0.2f * s, 0}, Color{0.75f, 0.6f, 0.35f, 1}});
    } else if (FindOn(o, "ShieldController")) {
      const Color rings[] = {
          {0.8f, 0.12f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.8f, 0.12f, 0.12f, 1}, {0.15f, 0.3f, 0.75f, 1}};
      const glm::mat4 disc = at * R(90, {1, 0, 0}) * R(time * 720, {0, 1, 0});
      for (int r = 0; r < 4; ++r)
        parts.push_back({Shape::Box, disc * T({0, 0.015f * r, 0}) * R(45.0f * r, {0, 1, 0}),
                         Vec3{(0.7f - 0.15f * r) * s, 0.04f, (0.7f - 0.15f * r) * s}, rings[r]});
    } else if (FindOn(o, "HammerController")) {
      parts.push_back(
          {Shape::Capsule, at * T({0, -0.25f * s, 0}), Vec3{0.05f * s, 0.8f * s, 0}, Color{0.45f, 0.3f, 0.18f, 1}});
      parts.push_back(
          {Shape::Box, at * T({0, 0.2f * s, 0}), Vec3{0.3f * s, 0.3f * s, 0.55f * s}, Color{0.62f, 0.64f, 0.68f, 1}});
    } else if (FindOn(o, "GrapController")) {
      for (int k = 0; k < 3; ++k)
        parts.push_back({Shape::Box, at * R(120.0f * k, {0, 1, 0}) * T({0, 0, 0.12f}) * R(35, {1, 0, 0}),
                         Vec3{0.05f, 0.05f, 0.3f}, Color{0.55f, 0.56f, 0.6f, 1}});
    } else if (FindOn(o, "BulletController")) {
      parts.push_back({Shape::Capsule, at * R(90, {1, 0, 0}), Vec3{0.05f, 0.25f, 0}, Color{0.95f, 0.8f, 0.2f, 1}});
    } else if (!o.GetComponent<MeshRenderer>() && !o.GetComponent<SkinnedMeshRenderer>() &&
               o.GetComponent<BoxCollider>() && o.GetComponent<Rigidbody>() && NameHas(o, " piece")) {
      // A fracture piece made without a template of its own: a chunk of the broken prop.
      const Vec3 size = o.transform().lossyScale();
      const float shade = 0.75f + 0.25f * Hash(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&o)), 1);
      parts.push_back({Shape::Box, at, glm::abs(size), Color{0.63f * shade, 0.53f * shade, 0.5f * shade, 1}});
    }
  }
  DrawParts(view, parts);

  // Lines (the rope) as round strands of their width, lit like everything else.
  for (const LineRenderer* line : world.FindComponents<LineRenderer>()) {
    if (!line->visible() || line->positions.size() < 2) continue;
    const glm::mat4 space = line->useWorldSpace ? glm::mat4(1) : line->transform().localToWorld();
    SetColor(line->color);
    for (size_t k = 0; k + 1 < line->positions.size(); ++k) {
      const Vec3 a = Vec3(space * Vec4(line->positions[k], 1)), b = Vec3(space * Vec4(line->positions[k + 1], 1));
      const Vec3 d = b - a;
      const float len = glm::length(d);
      if (len < 1e-4f) continue;
      const Quat turn = FromToRotation({0, 1, 0}, d / len);
      Load(view, T((a + b) * 0.5f) * glm::mat4_cast(turn));
      shapes::Cylinder(std::max(line->width * 0.5f, 0.02f), len);
    }
  }
}

void EffectPainter::DrawGlow(const glm::mat4& view, const World& world, float time) {
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  for (const auto& owned : world.objects()) {
    const SceneObject& o = *owned;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    if (const Component* laser = FindOn(o, "LaserController")) {
      // The beam runs from the fist it was fired from through the bolt.
      const Vec3 tip = o.transform().position();
      const SceneObject* from = RefField(*laser, "point");
      const Vec3 start = from ? from->transform().position() : tip - o.transform().forward() * 1.5f;
      const Vec3 d = tip - start;
      const float len = glm::length(d);
      if (len > 1e-3f) {
        const glm::mat4 beam = T((start + tip) * 0.5f) * glm::mat4_cast(FromToRotation({0, 1, 0}, d / len));
        const float flicker = 0.85f + 0.15f * std::sin(time * 50);
        Load(view, beam);
        SetColor({1, 0.15f, 0.1f, 0.35f * flicker});
        shapes::Cylinder(0.16f, len);
        SetColor({1, 0.85f, 0.8f, 0.9f});
        shapes::Cylinder(0.05f, len);
      }
      Load(view, T(tip));
      SetColor({1, 0.3f, 0.2f, 0.6f});
      shapes::Sphere(0.25f);
    }
    if (FindOn(o, "PunchController") || FindOn(o, "SuperPunchController") || FindOn(o, "BulletController")) {
      // A streak behind what flies.
      const auto* mesh = o.GetComponentInChildren<MeshRenderer>(true);
      if (mesh && !mesh->enabled()) continue;
      const float s = Size(o);
      Load(view, Placement(o) * T({0, 0, -0.9f * s}) * R(90, {1, 0, 0}));
      SetColor({1, 0.9f, 0.6f, 0.35f});
      shapes::Cylinder(0.18f * s, 1.4f * s);
    }
    if (FindOn(o, "HeadExplosive")) {
      const float flicker = 0.6f + 0.4f * std::sin(time * 45);
      Load(view, Placement(o) * T({0, 0.55f * Size(o), 0}));
      SetColor({1, 0.7f, 0.1f, 0.8f});
      shapes::Sphere(0.1f * flicker * Size(o));
    }
  }
  for (const ParticleEffect* fx : world.FindComponents<ParticleEffect>())
    if (fx->isActiveAndEnabled() && fx->isPlaying()) DrawBurst(view, *fx);
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
}

void EffectPainter::DrawBurst(const glm::mat4& view, const ParticleEffect& fx) {
  const float cycle = std::max(fx.duration, 0.05f);
  const float raw = fx.time() / cycle;
  const float t = fx.loop ? raw - std::floor(raw) : std::clamp(raw, 0.0f, 1.0f);
  if (!fx.loop && raw >= 1) return;  // its burst is over
  const SceneObject& o = fx.gameObject();
  const Vec3 at = o.transform().position();
  const Color c = fx.color;
  const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(o.name()));
  // Effects are authored at the size of what they cover; the burst stays within it.
  const float size = std::clamp(glm::length(o.transform().lossyScale()) / 1.732f, 0.5f, 4.0f);
  enum class Kind { Explosion, Flash, Dust, Sparks, Rings, Puff } kind = Kind::Puff;
  if (NameHas(o, "explo") || NameHas(o, "boom") || NameHas(o, "blast")) kind = Kind::Explosion;
  else if (NameHas(o, "flash") || NameHas(o, "muzzle")) kind = Kind::Flash;
  else if (NameHas(o, "dust") || NameHas(o, "smoke") || NameHas(o, "stomp") || NameHas(o, "ground") ||
           NameHas(o, "particles"))
    kind = Kind::Dust;
  else if (NameHas(o, "impact") || NameHas(o, "hit") || NameHas(o, "spark") || NameHas(o, "thunder") ||
           NameHas(o, "burst"))
    kind = Kind::Sparks;
  else if (NameHas(o, "mind") || NameHas(o, "hulk") || NameHas(o, "wave")) kind = Kind::Rings;
  const float fade = 1 - t;
  auto ball = [&](Vec3 p, float r, Color col) {
    Load(view, T(p));
    SetColor(col);
    shapes::Sphere(std::max(r, 0.01f));
  };
  switch (kind) {
    case Kind::Explosion: {
      ball(at, size * (0.2f + 0.35f * std::sqrt(t)), {1, 0.55f + 0.4f * fade, 0.15f, 0.75f * fade});
      ball(at, size * (0.12f + 0.3f * std::sqrt(t)), {1, 0.95f, 0.7f, 0.9f * fade * fade});
      for (uint32_t k = 0; k < 18; ++k) {
        const Vec3 dir =
            glm::normalize(Vec3{Hash(seed, k) - 0.5f, Hash(seed, k + 50) * 0.8f + 0.1f, Hash(seed, k + 99) - 0.5f});
        const Vec3 p = at + dir * (size * 1.2f * t) + Vec3{0, -1.5f * t * t, 0};
        ball(p, size * 0.08f * (0.5f + fade), {0.25f + 0.5f * fade, 0.22f + 0.2f * fade, 0.2f, 0.8f * fade});
      }
      break;
    }
    case Kind::Flash:
      ball(at, size * 0.5f * (1 + t), {1, 0.95f, 0.6f, fade * fade});
      for (uint32_t k = 0; k < 6; ++k) {
        Load(view,
             T(at) * R(60.0f * k, {0, 0, 1}) * R(30.0f * k, {0, 1, 0}) * S({0.05f, size * (0.6f + 0.4f * t), 0.05f}));
        SetColor({1, 0.85f, 0.3f, fade});
        shapes::Box({1, 1, 1});
      }
      break;
    case Kind::Dust:
      for (uint32_t k = 0; k < 14; ++k) {
        const float a = 6.2832f * Hash(seed, k);
        const float reach = size * (0.2f + 0.6f * t) * (0.6f + 0.4f * Hash(seed, k + 7));
        ball(at + Vec3{std::cos(a) * reach, 0.2f + 0.8f * t * Hash(seed, k + 3), std::sin(a) * reach},
             size * (0.08f + 0.1f * t), {0.55f * c.r + 0.3f, 0.5f * c.g + 0.25f, 0.45f * c.b + 0.2f, 0.55f * fade});
      }
      break;
    case Kind::Sparks:
      for (uint32_t k = 0; k < 16; ++k) {
        const Vec3 dir =
            glm::normalize(Vec3{Hash(seed, k) - 0.5f, Hash(seed, k + 20) - 0.3f, Hash(seed, k + 40) - 0.5f});
        ball(at + dir * (size * 2.0f * std::sqrt(t)), size * 0.07f, {1, 0.9f * c.g + 0.1f, 0.4f * c.b, fade});
      }
      ball(at, size * 0.35f * fade, {1, 1, 0.85f, 0.8f * fade});
      break;
    case Kind::Rings:
      for (int k = 0; k < 3; ++k) {
        const float rt = std::fmod(t + k / 3.0f, 1.0f);
        Load(view, T(at) * S({1, 0.15f, 1}));
        SetColor({c.r, c.g, c.b, 0.5f * (1 - rt)});
        shapes::Sphere(size * (0.2f + 0.8f * rt));
      }
      break;
    case Kind::Puff:
      ball(at, size * (0.3f + 0.9f * t), {c.r, c.g, c.b, c.a * 0.6f * fade});
      for (uint32_t k = 0; k < 10; ++k) {
        const Vec3 dir =
            glm::normalize(Vec3{Hash(seed, k) - 0.5f, Hash(seed, k + 11) - 0.2f, Hash(seed, k + 23) - 0.5f});
        ball(at + dir * (size * 1.5f * t), size * 0.12f, {c.r, c.g, c.b, c.a * fade});
      }
      break;
  }
}

}  // namespace engine
