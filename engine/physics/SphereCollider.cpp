/*
 * Sizes a sphere by its transform's scale and finds the point of that ball nearest a given one.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

ShapeSpec SphereCollider::Shape() const {
  ShapeSpec s;
  s.kind = ShapeKind::Sphere;
  const Vec3 scale = glm::abs(transform().lossyScale());
  s.radius = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
  return s;
}

Vec3 SphereCollider::ClosestPoint(Vec3 worldPoint) const {
  const Vec3 c = worldCenter();
  const float r = Shape().radius;
  const Vec3 d = worldPoint - c;
  const float len = glm::length(d);
  // Also covers a point at the centre, where len is 0 and the division below would fail.
  if (len <= r) return worldPoint;
  return c + d * (r / len);
}

}  // namespace engine
