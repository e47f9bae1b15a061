/*
 * Draws effect objects, lines and particle bursts with fixed-function OpenGL, computing each shape
 * afresh from the time and the object's name instead of simulating particles. The Collect methods
 * ask the matching look, or the fracture fallback, for parts; the Draw methods split off those
 * near the lens and draw them last. SetLens must come before both Draw calls in a frame, since
 * they fade by the stored eye. DrawSolid belongs before DrawGlow, which switches off lighting and
 * depth writes and turns both on again at its end.
 */
#include "engine/view/EffectPainter.h"

#include "engine/view/Gl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/look/ViewStyle.h"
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
glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
glm::mat4 R(float deg, Vec3 axis) { return glm::rotate(glm::mat4(1), glm::radians(deg), axis); }
glm::mat4 S(Vec3 v) { return glm::scale(glm::mat4(1), v); }

// Replaces the whole model-view matrix, so each shape is placed afresh and no push or pop is
// needed.
void Load(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}
void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }

// Only the name is lowered, so the part must be lowercase.
bool NameHas(const SceneObject& o, std::string_view part) {
  std::string n = o.name();
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n.find(part) != std::string::npos;
}

// Small stable pseudo-random numbers per particle, so a burst looks the same every frame.
float Hash(uint32_t seed, uint32_t k) {
  // Unsigned arithmetic wraps, which is what mixes the bits. The low 24 bits divided by their
  // maximum give 0 to 1, both ends included, and a float holds them exactly. Callers shift k by an
  // offset to draw another number for the same particle.
  uint32_t x = seed * 747796405u + k * 2891336453u + 12345u;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

// FNV-1a of a name: a seed that is the same in every run and on every build, unlike an address
// or the standard library's hash.
uint32_t NameSeed(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// The first look naming a component on `o`; null when none does.
const EffectLook* LookOf(const SceneObject& o, const std::vector<EffectLook>& looks) {
  // Order in the list matters: an object with two matching components gets the earlier look, and
  // the later one is not asked.
  for (const EffectLook& look : looks)
    if (FindOn(o, look.type)) return &look;
  return nullptr;
}

// A fracture piece made without a template of its own: a chunk of the broken prop.
bool LooseFracturePiece(const SceneObject& o) {
  return !o.GetComponent<MeshRenderer>() && !o.GetComponent<SkinnedMeshRenderer>() && o.GetComponent<BoxCollider>() &&
         o.GetComponent<Rigidbody>() && NameHas(o, " piece");
}
}  // namespace

// Leaves the object's scale out, so a part placed with it takes its size from its own size field
// alone.
glm::mat4 Placement(const SceneObject& o) {
  const Transform& t = o.transform();
  return T(t.position()) * glm::mat4_cast(t.rotation());
}

// Dividing by the square root of 3 makes a uniform scale come back as itself: (2, 2, 2) has length
// 3.46 and gives 2. The floor keeps a nearly flattened object at 0.2.
float EffectSize(const SceneObject& o) { return std::max(0.2f, glm::length(o.transform().lossyScale()) / 1.732f); }

void EffectPainter::Replaced(const World& world, std::unordered_set<const SceneObject*>& out) const {
  for (const auto& owned : world.objects()) {
    const SceneObject& o = *owned;
    const EffectLook* look = LookOf(o, looks_);
    // Inactive objects are not skipped here, unlike in the Collect methods, so the set does not
    // depend on what is switched on.
    if (!look || !look->replacesMeshes) continue;
    out.insert(&o);
    for (const MeshRenderer* m : o.GetComponentsInChildren<MeshRenderer>(true)) out.insert(&m->gameObject());
  }
}

void EffectPainter::CollectSolid(const World& world, float time, Parts& parts) const {
  for (const auto& owned : world.objects()) {
    const SceneObject& o = *owned;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    if (const EffectLook* look = LookOf(o, looks_)) {
      // A look without a solid function draws nothing here, and the object is not tried as a
      // fracture piece either.
      if (look->solid) look->solid(o, time, parts);
    } else if (LooseFracturePiece(o)) {
      const Vec3 size = o.transform().lossyScale();
      // Brightness lies between 0.75 and 1 and comes from the name, so a chunk keeps its shade
      // from frame to frame. A mirrored object has a negative scale, hence the absolute size
      // below.
      const float shade = 0.75f + 0.25f * Hash(NameSeed(o.name()), 1);
      parts.push_back(
          {FigurePart::Shape::Box, Placement(o), glm::abs(size), Color{0.63f * shade, 0.53f * shade, 0.5f * shade, 1}});
    }
  }
}

void EffectPainter::CollectGlow(const World& world, float time, Parts& parts) const {
  for (const auto& owned : world.objects()) {
    const SceneObject& o = *owned;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    if (const EffectLook* look = LookOf(o, looks_); look && look->glow) look->glow(o, time, parts);
  }
}

void EffectPainter::DrawSolid(const glm::mat4& view, const World& world, float time) {
  Parts parts;
  CollectSolid(world, time, parts);
  // What comes back is drawn after the rest and without depth writes, so a half-transparent part
  // cannot hide things drawn later behind it.
  const Parts near = TakeFaded(parts, eye_, fade_);
  DrawParts(view, parts);
  glDepthMask(GL_FALSE);
  DrawParts(view, near);
  glDepthMask(GL_TRUE);

  // Lines (the rope) as round strands of their width, lit like everything else.
  for (const LineRenderer* line : world.FindComponents<LineRenderer>()) {
    if (!line->visible() || line->positions.size() < 2) continue;
    // Points are in the object's own space unless the line says they are in world space; both ends
    // are brought to world space before measuring.
    const glm::mat4 space = line->useWorldSpace ? glm::mat4(1) : line->transform().localToWorld();
    SetColor(line->color);
    for (size_t k = 0; k + 1 < line->positions.size(); ++k) {
      const Vec3 a = Vec3(space * Vec4(line->positions[k], 1)), b = Vec3(space * Vec4(line->positions[k + 1], 1));
      const Vec3 d = b - a;
      const float len = glm::length(d);
      // Two points that coincide have no direction, and the division below would give NaN.
      if (len < 1e-4f) continue;
      // Turns the y axis onto the segment and centres the cylinder on its midpoint: from (0, 0, 0)
      // to (0, 0, 2) it is 2 long around (0, 0, 1). The radius never drops below 0.02, so a line
      // of zero width still shows.
      const Quat turn = FromToRotation({0, 1, 0}, d / len);
      Load(view, T((a + b) * 0.5f) * glm::mat4_cast(turn));
      shapes::Cylinder(std::max(line->width * 0.5f, 0.02f), len);
    }
  }
}

void EffectPainter::DrawGlow(const glm::mat4& view, const World& world, float time, const ViewStyle& style) {
  // Without depth writes, overlapping glows blend over one another instead of the first one
  // cutting out the next.
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  Parts parts;
  CollectGlow(world, time, parts);
  const Parts near = TakeFaded(parts, eye_, fade_);
  DrawParts(view, parts);
  DrawParts(view, near);
  for (const ParticleEffect* fx : world.FindComponents<ParticleEffect>())
    if (fx->isActiveAndEnabled() && fx->isPlaying()) DrawBurst(view, *fx, style);
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
}

// Time becomes a phase t from 0 to 1. With a duration of 2 and a time of 5, raw is 2.5: a looping
// effect is at t = 0.5, a single one is over and draws nothing. The 0.05 floor keeps a zero
// duration from dividing by zero.
void EffectPainter::DrawBurst(const glm::mat4& view, const ParticleEffect& fx, const ViewStyle& style) {
  const float cycle = std::max(fx.duration, 0.05f);
  const float raw = fx.time() / cycle;
  const float t = fx.loop ? raw - std::floor(raw) : std::clamp(raw, 0.0f, 1.0f);
  if (!fx.loop && raw >= 1) return;  // its burst is over
  const SceneObject& o = fx.gameObject();
  const Vec3 at = o.transform().position();
  const Color c = fx.color;
  const uint32_t seed = NameSeed(o.name());  // the same pattern on every build, not a library hash
  // Effects are authored at the size of what they cover; the burst stays within it.
  const float size = std::clamp(glm::length(o.transform().lossyScale()) / 1.732f, 0.5f, 4.0f);
  const float fade = 1 - t;
  // Draws one sphere, faded by its own distance from the eye, and skips it when nothing would
  // show.
  auto ball = [&](Vec3 p, float r, Color col) {
    const float near = NearAlpha(p, r);
    if (!Shown(near)) return;
    Load(view, T(p));
    SetColor(Faded(col, near));
    shapes::Sphere(std::max(r, 0.01f));
  };
  switch (style.Burst(o.name())) {
    case BurstLook::Explosion: {
      // The square root makes the fireball grow fast and then slow: at t = 0.25 its radius is
      // 0.375 of the size, already half way from 0.2 to 0.55.
      ball(at, size * (0.2f + 0.35f * std::sqrt(t)), {1, 0.55f + 0.4f * fade, 0.15f, 0.75f * fade});
      ball(at, size * (0.12f + 0.3f * std::sqrt(t)), {1, 0.95f, 0.7f, 0.9f * fade * fade});
      for (uint32_t k = 0; k < 18; ++k) {
        // The y term is at least 0.1 before normalizing, so debris starts upward and the vector
        // can never be zero. The quadratic term below then pulls it down.
        const Vec3 dir =
            glm::normalize(Vec3{Hash(seed, k) - 0.5f, Hash(seed, k + 50) * 0.8f + 0.1f, Hash(seed, k + 99) - 0.5f});
        const Vec3 p = at + dir * (size * 1.2f * t) + Vec3{0, -1.5f * t * t, 0};
        ball(p, size * 0.08f * (0.5f + fade), {0.25f + 0.5f * fade, 0.22f + 0.2f * fade, 0.2f, 0.8f * fade});
      }
      break;
    }
    case BurstLook::Flash:
      ball(at, size * 0.5f * (1 + t), {1, 0.95f, 0.6f, fade * fade});
      for (uint32_t k = 0; k < 6; ++k) {
        // All the rays share one centre and length, so they share one fade, and if the first does
        // not show none will.
        const float near = NearAlpha(at, size * (0.6f + 0.4f * t));
        if (!Shown(near)) break;
        // Read from the right: the unit box is stretched along y, spun about its own length, then
        // tilted around z to fan out, and moved into place last.
        Load(view,
             T(at) * R(60.0f * k, {0, 0, 1}) * R(30.0f * k, {0, 1, 0}) * S({0.05f, size * (0.6f + 0.4f * t), 0.05f}));
        SetColor(Faded({1, 0.85f, 0.3f, fade}, near));
        shapes::Box({1, 1, 1});
      }
      break;
    case BurstLook::Dust:
      for (uint32_t k = 0; k < 14; ++k) {
        const float a = 6.2832f * Hash(seed, k);
        // Each puff gets its own share of a growing ring: for size 1 at t = 0.5 the reach falls
        // between 0.3 and 0.5. The colours below mix the effect's colour into a base, so a black
        // effect still gives brownish dust.
        const float reach = size * (0.2f + 0.6f * t) * (0.6f + 0.4f * Hash(seed, k + 7));
        ball(at + Vec3{std::cos(a) * reach, 0.2f + 0.8f * t * Hash(seed, k + 3), std::sin(a) * reach},
             size * (0.08f + 0.1f * t), {0.55f * c.r + 0.3f, 0.5f * c.g + 0.25f, 0.45f * c.b + 0.2f, 0.55f * fade});
      }
      break;
    case BurstLook::Sparks:
      for (uint32_t k = 0; k < 16; ++k) {
        const Vec3 dir =
            glm::normalize(Vec3{Hash(seed, k) - 0.5f, Hash(seed, k + 20) - 0.3f, Hash(seed, k + 40) - 0.5f});
        // By the square root, sparks cover half their way in the first quarter of the cycle and
        // then slow down.
        ball(at + dir * (size * 2.0f * std::sqrt(t)), size * 0.07f, {1, 0.9f * c.g + 0.1f, 0.4f * c.b, fade});
      }
      ball(at, size * 0.35f * fade, {1, 1, 0.85f, 0.8f * fade});
      break;
    case BurstLook::Rings:
      for (int k = 0; k < 3; ++k) {
        // The three rings run a third of a cycle apart: at t = 0.5 they are at 0.5, 0.83 and 0.17.
        // A ring's alpha reaches 0 as its phase ends, so its jump back to the small radius is not
        // seen.
        const float rt = std::fmod(t + k / 3.0f, 1.0f);
        const float near = NearAlpha(at, size * (0.2f + 0.8f * rt));
        if (!Shown(near)) continue;
        // Squashing y to 0.15 flattens the sphere into a disc lying level.
        Load(view, T(at) * S({1, 0.15f, 1}));
        SetColor({c.r, c.g, c.b, 0.5f * (1 - rt) * near});
        shapes::Sphere(size * (0.2f + 0.8f * rt));
      }
      break;
    case BurstLook::Embers:
      // Glowing motes that drift up and flicker out, each on its own phase.
      for (uint32_t k = 0; k < 12; ++k) {
        // The phase is shifted per mote, so they do not rise together. Radius and alpha both
        // shrink to 0 at the end of a life, which hides the return to the bottom. The flicker
        // swings between 0.2 and 1.
        const float life = std::fmod(t + Hash(seed, k), 1.0f);
        const float a = 6.2832f * Hash(seed, k + 31);
        const float reach = size * 0.35f * Hash(seed, k + 57);
        const float flicker = 0.6f + 0.4f * std::sin(40 * life + k);
        ball(at + Vec3{std::cos(a) * reach, size * 0.9f * life, std::sin(a) * reach}, size * 0.05f * (1 - life),
             {1, 0.45f * c.g + 0.35f * (1 - life), 0.1f * c.b, flicker * (1 - life)});
      }
      break;
    case BurstLook::Splinters:
      // Slivers thrown out and tumbling down, darker as they fall.
      for (uint32_t k = 0; k < 10; ++k) {
        const float life = std::fmod(t + Hash(seed, k), 1.0f);
        const Vec3 dir =
            glm::normalize(Vec3{Hash(seed, k + 5) - 0.5f, Hash(seed, k + 15) * 0.7f + 0.2f, Hash(seed, k + 25) - 0.5f});
        const Vec3 p = at + dir * (size * 1.4f * life) + Vec3{0, -2.0f * life * life, 0};
        const float shade = 1 - 0.4f * life;
        // Each sliver makes two full turns in a life, starting 40 degrees on from the one before.
        Load(view, T(p) * R(720 * life + 40.0f * k, glm::normalize(Vec3{1, Hash(seed, k + 3), 0.5f})) *
                       S({size * 0.04f, size * 0.04f, size * 0.22f}));
        // The squared term keeps slivers solid for longer: half way through a life the alpha is
        // still 0.75.
        SetColor({c.r * shade, c.g * shade, c.b * shade, 1 - life * life});
        shapes::Box({1, 1, 1});
      }
      break;
    case BurstLook::Puff:
      // The cloud swells from 0.3 to 1.2 of the size while it thins, and the effect's own alpha
      // scales both it and the specks.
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
