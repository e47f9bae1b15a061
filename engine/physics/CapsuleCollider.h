#pragma once
#include <span>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };
std::span<const EnumEntry> EnumEntries(CapsuleDirection);

// Capsule along a local axis: `height` end to end (caps included), `radius` of the caps.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;

  static void Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
  Vec3 ClosestPoint(Vec3 worldPoint) const override;
  ShapeSpec Shape() const override;
};

}  // namespace engine
