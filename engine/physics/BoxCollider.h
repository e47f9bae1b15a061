/*
 * Declares a collider that stores only its local, unscaled size; the object's scale is applied
 * whenever Shape or ClosestPoint is called, so a later scale change needs no update here.
 */
#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

// Box of `size` (local units) around the centre.
class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void SetSize(Vec3 s) { Set(size_, s); }

  static void Describe(TypeBuilder<BoxCollider>& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size_).Doc("the box's full extents in the object's own space, units");
  }
  Vec3 ClosestPoint(Vec3 worldPoint) const override;
  ShapeSpec Shape() const override;

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
