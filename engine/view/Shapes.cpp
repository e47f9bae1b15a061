/*
 * Emits simple shapes as immediate-mode vertices, with a normal for each one except in line
 * strips. Position and colour come from the current GL state, so callers load the matrix and set
 * the colour first. The solids are centred on the origin, with y as their upright axis. Rounded
 * ones are put together from SphereBand, Side and Disc, which step around the circle at the same
 * angles so that their edges meet.
 */
#include "engine/view/Shapes.h"

#include "engine/view/Gl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::shapes {

namespace {
// Loops run to `i <= kSlices`, so a ring has 17 points; the last repeats the first angle and
// closes the seam.
constexpr int kSlices = 16;
constexpr int kStacks = 10;  // per full sphere; a capsule cap takes half

void Vertex(Vec3 p, Vec3 n) {
  glNormal3f(n.x, n.y, n.z);
  glVertex3f(p.x, p.y, p.z);
}

Vec3 Ring(float angle) { return {std::cos(angle), 0, std::sin(angle)}; }

// Latitude bands from `lat0` to `lat1` (radians, -pi/2 at the bottom), lifted by `lift`.
void SphereBand(float radius, float lat0, float lat1, int stacks, float lift) {
  const float pi = std::numbers::pi_v<float>;
  for (int s = 0; s < stacks; ++s) {
    const float a0 = lat0 + (lat1 - lat0) * s / stacks;
    const float a1 = lat0 + (lat1 - lat0) * (s + 1) / stacks;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= kSlices; ++i) {
      const Vec3 r = Ring(2 * pi * i / kSlices);
      // On a sphere the unit direction from the centre is also the normal. `lift` moves only the
      // position, so a raised cap keeps the shading of a sphere.
      const Vec3 n1{r.x * std::cos(a1), std::sin(a1), r.z * std::cos(a1)};
      const Vec3 n0{r.x * std::cos(a0), std::sin(a0), r.z * std::cos(a0)};
      Vertex(n1 * radius + Vec3{0, lift, 0}, n1);
      Vertex(n0 * radius + Vec3{0, lift, 0}, n0);
    }
    glEnd();
  }
}

// `facing` is 1 or -1 and turns the normal up or down, for the top or bottom cap.
void Disc(float radius, float y, float facing) {
  const float pi = std::numbers::pi_v<float>;
  glBegin(GL_TRIANGLE_FAN);
  Vertex({0, y, 0}, {0, facing, 0});
  for (int i = 0; i <= kSlices; ++i) Vertex(Ring(2 * pi * i / kSlices) * radius + Vec3{0, y, 0}, {0, facing, 0});
  glEnd();
}

void Side(float radius, float y0, float y1) {
  const float pi = std::numbers::pi_v<float>;
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= kSlices; ++i) {
    const Vec3 r = Ring(2 * pi * i / kSlices);
    // The normal is the ring direction with no y part, as the wall stands upright.
    Vertex(r * radius + Vec3{0, y1, 0}, r);
    Vertex(r * radius + Vec3{0, y0, 0}, r);
  }
  glEnd();
}
}  // namespace

void Box(Vec3 size) {
  const Vec3 h = size * 0.5f;
  // Each face: normal axis, then the two axes spanning it.
  static const int kFaces[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
  glBegin(GL_QUADS);
  for (const auto& f : kFaces) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n{0, 0, 0};
      n[f[0]] = side;
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        Vec3 p{0, 0, 0};
        p[f[0]] = side * h[f[0]];
        p[f[1]] = c[0] * h[f[1]];
        // `side` also flips this axis, so corners run counterclockwise seen from outside on both
        // opposite faces; this relies on kFaces listing its axes in cyclic order.
        p[f[2]] = c[1] * side * h[f[2]];
        Vertex(p, n);
      }
    }
  }
  glEnd();
}

void Sphere(float radius) {
  const float pi = std::numbers::pi_v<float>;
  SphereBand(radius, -pi / 2, pi / 2, kStacks, 0);
}

void Capsule(float radius, float height) {
  const float pi = std::numbers::pi_v<float>;
  // `height` includes the caps: radius 0.5 and height 2 give 0.5, so the wall runs from -0.5 to
  // 0.5 and the caps reach -1 and 1. A height below twice the radius gives 0, which leaves a plain
  // sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  SphereBand(radius, -pi / 2, 0, kStacks / 2, -half);
  Side(radius, -half, half);
  SphereBand(radius, 0, pi / 2, kStacks / 2, half);
}

void Cylinder(float radius, float height) {
  Side(radius, -height / 2, height / 2);
  Disc(radius, height / 2, 1);
  Disc(radius, -height / 2, -1);
}

// Lies flat in the xz plane with its normal up; size.y is the extent along z.
void Quad(Vec2 size) {
  const Vec2 h = size * 0.5f;
  glBegin(GL_QUADS);
  Vertex({-h.x, 0, -h.y}, {0, 1, 0});
  Vertex({h.x, 0, -h.y}, {0, 1, 0});
  Vertex({h.x, 0, h.y}, {0, 1, 0});
  Vertex({-h.x, 0, h.y}, {0, 1, 0});
  glEnd();
}

void Disc(float radius) {
  const float pi = std::numbers::pi_v<float>;
  glBegin(GL_TRIANGLE_FAN);
  Vertex({0, 0, 0}, {0, 1, 0});
  for (int i = 0; i <= kSlices; ++i) Vertex(Ring(-2 * pi * i / kSlices) * radius, {0, 1, 0});
  glEnd();
}

// Sends no normals. `points` must hold at least `count` entries, and fewer than two draw nothing.
void LineStrip(const Vec3* points, int count) {
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < count; ++i) glVertex3f(points[i].x, points[i].y, points[i].z);
  glEnd();
}

}  // namespace engine::shapes
