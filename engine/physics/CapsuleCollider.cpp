/*
 * Turns the local radius, height and direction into a world-space capsule, and answers
 * nearest-point queries from that same shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <array>

#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr std::array<EnumEntry, 3> kDirections{{{"X", 0}, {"Y", 1}, {"Z", 2}}};
}

std::span<const EnumEntry> EnumEntries(CapsuleDirection) { return kDirections; }

ShapeSpec CapsuleCollider::Shape() const {
  const Vec3 scale = glm::abs(transform().lossyScale());
  // An out-of-range enum value would otherwise index outside the scale vector.
  const int a = std::clamp(static_cast<int>(direction_), 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != a) across = std::max(across, scale[i]);
  ShapeSpec s;
  s.kind = ShapeKind::Capsule;
  s.axis = a;
  s.radius = std::abs(radius_) * across;
  s.height = std::max(std::abs(height_) * scale[a], 2 * s.radius);  // never shorter than its caps
  return s;
}

Vec3 CapsuleCollider::ClosestPoint(Vec3 worldPoint) const {
  const ShapeSpec s = Shape();
  Vec3 axis{0, 0, 0};
  axis[s.axis] = 1;
  axis = transform().rotation() * axis;
  const Vec3 c = worldCenter();
  // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. Shape() keeps it
  // from going negative, which std::clamp requires.
  const float halfSegment = s.height * 0.5f - s.radius;
  const Vec3 onSegment = c + axis * std::clamp(glm::dot(worldPoint - c, axis), -halfSegment, halfSegment);
  const Vec3 d = worldPoint - onSegment;
  const float len = glm::length(d);
  // This also catches a zero length, so the division below is never by zero.
  if (len <= s.radius) return worldPoint;
  return onSegment + d * (s.radius / len);
}

}  // namespace engine
