/*
 * Derives a world-space box from the local size and the object's scale; abs keeps half extents
 * positive under mirroring, so size 2 at scale -3 gives 3. ClosestPoint clamps in the box's own
 * axes, then rotates back.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {

ShapeSpec BoxCollider::Shape() const {
  ShapeSpec s;
  s.kind = ShapeKind::Box;
  s.halfExtents = glm::abs(size_ * transform().lossyScale()) * 0.5f;
  return s;
}

Vec3 BoxCollider::ClosestPoint(Vec3 worldPoint) const {
  const Transform& t = transform();
  const Quat rot = t.rotation();
  const Vec3 c = t.TransformPoint(center());
  const Vec3 half = glm::abs(size_ * t.lossyScale()) * 0.5f;
  const Vec3 local = glm::inverse(rot) * (worldPoint - c);
  const Vec3 clamped = glm::clamp(local, -half, half);
  if (clamped == local) return worldPoint;  // inside: exact, not a rotated round trip
  return c + rot * clamped;
}

}  // namespace engine
