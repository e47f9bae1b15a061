/*
 * Holds a capsule's size and axis and answers for its geometry through Collider's virtual calls;
 * the setters go through Set, so an unchanged value triggers no FieldsChanged.
 */
#pragma once
#include <span>

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

// Numbered as ShapeSpec::axis counts its axes: 0 x, 1 y, 2 z.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };
std::span<const EnumEntry> EnumEntries(CapsuleDirection);

// Capsule along a local axis: `height` end to end (caps included), `radius` of the caps.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r) { Set(radius_, r); }
  float height() const { return height_; }
  void SetHeight(float h) { Set(height_, h); }
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection d) { Set(direction_, d); }

  static void Describe(TypeBuilder<CapsuleCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius_)
        .Doc("radius of the capsule, units")
        .Field("height", &CapsuleCollider::height_)
        .Doc("full height of the capsule, caps included, units")
        .Field("direction", &CapsuleCollider::direction_)
        .Doc("the object axis the capsule runs along");
  }
  Vec3 ClosestPoint(Vec3 worldPoint) const override;
  ShapeSpec Shape() const override;

 private:
  float radius_ = 0.5f;
  // End to end, so with the default radius of 0.5 the straight part between the caps is 2 - 2 *
  // 0.5 = 1.
  float height_ = 2;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
