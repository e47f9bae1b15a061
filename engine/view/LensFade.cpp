/*
 * Works out how see-through things close to the eye become. The distance functions measure from
 * the eye to a ball, segment or box, NearFadeAlpha turns a distance into an alpha, and TakeFaded
 * applies both to a figure's parts. SegmentCrossesBox stands apart and answers whether a segment
 * meets a box. Nothing is kept between calls.
 */
#include "engine/view/LensFade.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float ColumnLength(const glm::mat4& m, int k) { return glm::length(Vec3(m[k])); }
}  // namespace

// Rises linearly from 0 at `end` to 1 at `start`: with 2 and 1, a distance of 1.5 gives 0.5.
// Unless `start` exceeds `end` the fade is off, which also keeps the division from meeting zero.
float NearFadeAlpha(const NearFade& fade, float distance) {
  if (!(fade.start > fade.end) || !std::isfinite(distance)) return 1;
  return std::clamp((distance - fade.end) / (fade.start - fade.end), 0.0f, 1.0f);
}

float DistanceToBall(Vec3 eye, Vec3 center, float radius) {
  return std::max(0.0f, glm::length(center - eye) - std::max(radius, 0.0f));
}

float DistanceToSegment(Vec3 eye, Vec3 a, Vec3 b) {
  const Vec3 d = b - a;
  const float len2 = glm::dot(d, d);
  // A segment of almost no length is treated as the point `a`.
  const float t = len2 > 1e-12f ? std::clamp(glm::dot(eye - a, d) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(a + d * t - eye);
}

float DistanceToBox(Vec3 eye, const glm::mat4& boxToWorld, Vec3 half) {
  // A flattened box has no inverse, so its origin stands in for it.
  if (std::abs(glm::determinant(boxToWorld)) < 1e-12f) return glm::length(Vec3(boxToWorld[3]) - eye);
  // Clamped in the box's own space, the point is the nearest one for a box scaled along its axes.
  const Vec3 local = Vec3(glm::inverse(boxToWorld) * Vec4(eye, 1));
  const Vec3 h = glm::abs(half);
  const Vec3 nearest = glm::clamp(local, -h, h);
  return glm::length(Vec3(boxToWorld * Vec4(nearest, 1)) - eye);
}

float PartRadius(const FigurePart& part) {
  // The largest axis scale is used so that uneven scaling does not make the ball too small.
  const float scale = std::max({ColumnLength(part.model, 0), ColumnLength(part.model, 1), ColumnLength(part.model, 2)});
  float local = 0;
  switch (part.shape) {
    case FigurePart::Shape::Box: local = 0.5f * glm::length(part.size); break;
    case FigurePart::Shape::Sphere: local = part.size.x; break;
    case FigurePart::Shape::Capsule:
    case FigurePart::Shape::Cylinder: local = 0.5f * part.size.y + part.size.x; break;
  }
  return local * scale;
}

bool SegmentCrossesBox(Vec3 a, Vec3 b, const glm::mat4& boxToWorld, Vec3 half) {
  if (std::abs(glm::determinant(boxToWorld)) < 1e-12f) return false;
  const glm::mat4 toBox = glm::inverse(boxToWorld);
  const Vec3 p = Vec3(toBox * Vec4(a, 1)), q = Vec3(toBox * Vec4(b, 1));
  const Vec3 d = q - p;
  // Slabs: the part of [0, 1] inside every pair of faces.
  float enter = 0, leave = 1;
  for (int k = 0; k < 3; ++k) {
    const float h = std::abs(half[k]);
    // Parallel to this pair of faces: dividing would blow up, and the segment either misses
    // outright or is not limited by this axis.
    if (std::abs(d[k]) < 1e-9f) {
      if (p[k] < -h || p[k] > h) return false;
      continue;
    }
    // From -2 to 2 across a half size of 1, these are 0.25 and 0.75. A segment wholly inside keeps
    // 0 and 1, so it counts as crossing.
    float t0 = (-h - p[k]) / d[k], t1 = (h - p[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Leaves the opaque parts in `parts` and returns the see-through ones, both in their old order.
// Parts whose alpha fails Shown end up in neither.
std::vector<FigurePart> TakeFaded(std::vector<FigurePart>& parts, Vec3 eye, const NearFade& fade) {
  std::vector<FigurePart> faded;
  if (!(fade.start > fade.end)) return faded;
  std::vector<FigurePart> kept;
  kept.reserve(parts.size());
  for (FigurePart& p : parts) {
    const float alpha = NearFadeAlpha(fade, DistanceToBall(eye, Vec3(p.model[3]), PartRadius(p)));
    if (alpha >= 1) {
      kept.push_back(p);
    } else if (Shown(alpha)) {
      p.color = Faded(p.color, alpha);
      faded.push_back(p);
    }
  }
  parts = std::move(kept);
  return faded;
}

}  // namespace engine
