#pragma once
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

// Sphere around the centre; the largest scale axis scales the radius.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { Set(radius_, r); }

  static void Describe(TypeBuilder<SphereCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &SphereCollider::radius_).Doc("radius of the sphere, units");
  }
  Vec3 ClosestPoint(Vec3 worldPoint) const override;
  ShapeSpec Shape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
