#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderRecord;
}

enum class ShapeKind { Box, Sphere, Capsule };

// A collider's shape in world units (its transform's scale applied), about its centre.
struct ShapeSpec {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float radius = 0.5f;                 // sphere, capsule
  float height = 2;                    // capsule, end to end
  int axis = 1;                        // capsule: 0 x, 1 y, 2 z
  bool operator==(const ShapeSpec&) const = default;
};

// Base of box, sphere and capsule colliders. Attaches to the rigid body on its own object or
// the nearest parent with one; without a body it is static and follows its transform.
class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on) { Set(isTrigger_, on); }
  // In the object's local space.
  const Vec3& center() const { return center_; }
  void SetCenter(Vec3 c) { Set(center_, c); }
  // Collision layer, 0 to 15; the world's layer table says which layers meet.
  int layer() const { return layer_; }
  void SetLayer(int layer) { Set(layer_, layer); }

  // The body this collider moves with; null when static or not in the simulation.
  Rigidbody* attachedRigidbody() const;
  // Nearest point of the collider to `worldPoint`; the point itself when inside.
  virtual Vec3 ClosestPoint(Vec3 worldPoint) const = 0;
  virtual ShapeSpec Shape() const = 0;
  // World position of the centre.
  Vec3 worldCenter() const;
  // Rank among the colliders of this world by creation; queries sort by it.
  uint32_t serial() const { return serial_; }
  // Whether the simulation holds it (enabled on an active object).
  bool simulated() const { return record_ != nullptr; }
  // Whether IgnoreCollisions set it to pass through any other collider.
  bool ignoresSome() const { return !ignored_.empty(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FieldsChanged() override;

 protected:
  template <class T>
  static void DescribeBase(T& t) {
    t.Field("isTrigger", &Collider::isTrigger_)
        .Doc("reports contacts without pushing: characters and powers pass through")
        .Field("center", &Collider::center_)
        .Doc("the shape's middle in the object's own space, units")
        .Field("layer", &Collider::layer_)
        .Doc("collision layer 0 to 15; physics.json says which layers never meet")
        .Range(0, 15);
  }
  // Shape settings go through here, so the simulation rebuilds only what changed.
  template <class F>
  void Set(F& field, const F& value) {
    if (field == value) return;
    field = value;
    FieldsChanged();
  }

 private:
  friend class PhysicsWorld;
  friend void IgnoreCollisions(Collider&, Collider&, bool);
  friend bool CollisionsIgnored(const Collider&, const Collider&);
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
  int layer_ = 0;
  uint32_t serial_ = 0;
  physics_detail::ColliderRecord* record_ = nullptr;
  std::vector<uint32_t> ignored_;  // serials of the colliders this one passes through
};

// Makes `a` and `b` pass through each other (no collision, no trigger contact) or meet again.
// The setting lasts while both exist, through disabling and enabling either; queries still
// see both. A character uses it so its ragdoll pieces do not collide with its own root.
void IgnoreCollisions(Collider& a, Collider& b, bool ignore = true);
bool CollisionsIgnored(const Collider& a, const Collider& b);

}  // namespace engine
