/*
 * Paints the surroundings of the level with simple shapes and a few flat quads. DrawSky fills the
 * view first; DrawGround then lays road, land, trees and skyline and stores the highest ground top
 * in groundTop_. DrawShadows reads that height, so it must follow DrawGround in the same frame.
 * Sizes and positions that look random come from Noise, which depends only on its index, so the
 * scenery does not flicker between frames.
 */
#include "engine/view/SceneryPainter.h"

#include "engine/view/Gl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/World.h"
#include "engine/services/MeshRenderer.h"
#include "engine/view/Shapes.h"

namespace engine {

namespace {
glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
void Load(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}
void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }
void Slab(const glm::mat4& view, Vec3 centre, Vec3 size, Color c) {
  Load(view, T(centre));
  SetColor(c);
  shapes::Box(size);
}
// Scrambles `k` into a number from 0 to 1. The same `k` gives the same number, so callers shift or
// multiply the index to get values that differ from each other.
float Noise(int k) {
  uint32_t x = static_cast<uint32_t>(k) * 2654435761u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<float>(x & 0xffff) / 65535.0f;
}
}  // namespace

void SceneryPainter::DrawSky(const SceneryColors& colors) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // With both matrices at identity, corners at -1 and 1 reach the edges of the viewport whatever
  // the camera does. The matrices are put back afterwards, but depth testing and lighting stay
  // off.
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glBegin(GL_QUADS);
  SetColor(colors.horizon);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  SetColor(colors.sky);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void SceneryPainter::DrawGround(const glm::mat4& view, const World& world, const SceneryColors& colors,
                                bool fromScene) {
  groundTop_ = 0;
  bool any = false;
  float minZ = 0, maxZ = 0;
  for (const SceneObject* g : world.FindAllWithTag("Ground")) {
    const MeshRenderer* mesh = g->GetComponent<MeshRenderer>();
    if (!g->activeInHierarchy() || !mesh || !mesh->visible() || mesh->shape != PrimitiveShape::Box) continue;
    const Vec3 c = g->transform().position();
    const Vec3 s = glm::abs(g->transform().lossyScale());
    const float top = c.y + s.y / 2;
    // The first piece sets the bounds and later ones widen them; starting from 0 would wrongly
    // stretch a level that lies wholly on one side of it.
    groundTop_ = any ? std::max(groundTop_, top) : top;
    minZ = any ? std::min(minZ, c.z - s.z / 2) : c.z - s.z / 2;
    maxZ = any ? std::max(maxZ, c.z + s.z / 2) : c.z + s.z / 2;
    any = true;

    // The scene's own ground colour is the road unless the look file names the level.
    const Color road = fromScene ? mesh->material.color : colors.road;
    Slab(view, c, s, road);
    if (!colors.street) continue;
    // Lifted slightly so that the markings do not fight with the slab's top for the same depth.
    const float y = top + 0.004f;
    const float half = s.x / 2;
    glDisable(GL_LIGHTING);
    Load(view, glm::mat4(1));
    glBegin(GL_QUADS);
    auto quad = [&](float x0, float x1, float z0, float z1, Color col) {
      SetColor(col);
      glVertex3f(x0, y, z0);
      glVertex3f(x1, y, z0);
      glVertex3f(x1, y, z1);
      glVertex3f(x0, y, z1);
    };
    // Dashes down the middle and solid edge lines show how fast the road passes.
    for (float z = c.z - s.z / 2 + 1; z + 2 < c.z + s.z / 2; z += 4)
      quad(c.x - 0.08f, c.x + 0.08f, z, z + 2, colors.markings);
    // Edge lines run 0.45 inside each border: a road 10 wide centred on 0 has them at x = -4.55
    // and 4.55.
    for (float side : {-1.0f, 1.0f}) {
      const float x = c.x + side * (half - 0.45f);
      quad(x - 0.07f, x + 0.07f, c.z - s.z / 2, c.z + s.z / 2, colors.markings);
    }
    glEnd();
    glEnable(GL_LIGHTING);
    // Kerb stones in alternating colours along both edges.
    int k = 0;
    // Stones are 1 long, so a stretch 20 long gets 20 on each side, and `k` switches the colour
    // for each pair.
    for (float z = c.z - s.z / 2; z < c.z + s.z / 2; z += 1, ++k)
      for (float side : {-1.0f, 1.0f})
        Slab(view, {c.x + side * (half + 0.15f), top + 0.06f, z + 0.5f}, {0.3f, 0.12f, 1.0f},
             k % 2 ? colors.kerb : colors.markings);
  }
  // Without any ground there is no extent to place the land, trees and skyline by.
  if (!any) return;
  // Land to the horizon on both sides, a row of trees, and blocks far ahead.
  Slab(view, {0, groundTop_ - 0.06f, (minZ + maxZ) / 2}, {400, 0.1f, 400 + (maxZ - minZ)}, colors.verge);
  // Trees stand about every 5 units, moved by up to 2, and run to 30 past the road's end.
  for (int k = 0; colors.street && minZ + 5.0f * k < maxZ + 30; ++k) {
    const float z = minZ + 5.0f * k + 2 * Noise(k);
    for (float side : {-1.0f, 1.0f}) {
      // Each side has its own noise index, so the two rows do not mirror each other; trunks stand
      // 9 to 12 from the middle.
      const float x = side * (9 + 3 * Noise(k * 7 + (side > 0)));
      const float tall = 1.2f + Noise(k * 3 + 1);
      Load(view, T({x, groundTop_ + tall / 2, z}));
      SetColor({0.42f, 0.3f, 0.2f, 1});
      shapes::Cylinder(0.15f, tall);
      Load(view, T({x, groundTop_ + tall + 0.7f, z}));
      SetColor({colors.verge.r * 0.6f, colors.verge.g * 0.75f, colors.verge.b * 0.6f, 1});
      shapes::Sphere(1.0f + 0.3f * Noise(k * 5));
    }
  }
  // Fourteen blocks, 6 wide and 7 apart, cover x from -48 to 49; heights run from 6 to 20.
  for (int k = 0; k < 14; ++k) {
    const float h = 6 + 14 * Noise(k + 100);
    Slab(view, {-45 + 7.0f * k, groundTop_ + h / 2, maxZ + 45 + 6 * Noise(k + 200)}, {6, h, 6}, colors.skyline);
  }
}

void SceneryPainter::DrawShadows(const glm::mat4& view, const std::vector<Vec4>& centresAndRadii) {
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  for (const Vec4& s : centresAndRadii) {
    // A point below the ground counts as on it. At height 3 the alpha is 0.35 * 0.5 = 0.175 and
    // the radius grows by 1.3; close to height 6 the shadow is skipped.
    const float height = std::max(0.0f, s.y - groundTop_);
    const float alpha = 0.35f * std::clamp(1 - height / 6, 0.0f, 1.0f);
    if (alpha <= 0.01f) continue;
    // Lies above the road markings, which are lifted by only 0.004.
    Load(view, T({s.x, groundTop_ + 0.01f, s.z}));
    SetColor({0, 0, 0, alpha});
    shapes::Disc(s.w * (1 + height * 0.1f));
  }
  glDepthMask(GL_TRUE);
  // Turned back on for the lit meshes and figures drawn next.
  glEnable(GL_LIGHTING);
}

}  // namespace engine
