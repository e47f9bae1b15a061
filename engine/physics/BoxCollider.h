#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

// Box of `size` (local units) around the centre.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  static void Describe(TypeBuilder<BoxCollider>& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size);
  }
  Vec3 ClosestPoint(Vec3 worldPoint) const override;
  ShapeSpec Shape() const override;
};

}  // namespace engine
