#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
}

// How a force argument is read: per second and scaled by mass (Force), per second
// (Acceleration), at once and scaled by mass (Impulse), at once (VelocityChange).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
std::span<const EnumEntry> EnumEntries(ForceMode);

// Motion constraint flags in world axes; combinations OR the single flags together.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
std::span<const EnumEntry> EnumEntries(RigidbodyConstraints);
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// A simulated body. The simulation picks setting changes up before the next step (and before
// any force or velocity call on this body).
class Rigidbody : public Component {
 public:
  float mass() const { return mass_; }
  void SetMass(float m) { Set(mass_, m); }
  // Linear damping per second.
  float drag() const { return drag_; }
  void SetDrag(float d) { Set(drag_, d); }
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d) { Set(angularDrag_, d); }
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on) { Set(useGravity_, on); }
  // Moved by its transform, pushes dynamic bodies, feels no force.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on) { Set(isKinematic_, on); }

  static void Describe(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass_)
        .Doc("mass in kilograms; heavier bodies are pushed less")
        .Field("drag", &Rigidbody::drag_)
        .Doc("slows the body's motion; 0 is none")
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Doc("slows the body's turning; 0 is none")
        .Field("useGravity", &Rigidbody::useGravity_)
        .Doc("gravity pulls the body down")
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Doc("moved only by its transform (animation, code), never by forces or contacts")
        .Field("constraints", &Rigidbody::constraints_)
        .Doc("axes the body may not move or turn along");
  }

  RigidbodyConstraints constraintFlags() const;
  // Stored as the single flags the combination is made of.
  void SetConstraints(RigidbodyConstraints flags);
  const std::vector<RigidbodyConstraints>& constraints() const { return constraints_; }

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A blast from `centre`. With P the point of this body's colliders nearest the centre (the
  // centre itself when inside one; the centre of mass when the body has no collider), d = |P - centre|
  // and C' = centre - up * upwardsModifier:
  //   scale = 1 - d / radius  (0 at and beyond the radius; 1 everywhere when radius is 0)
  //   push  = force * scale * normalize(P - C')   (towards the centre of mass, then straight up,
  //                                                when P and C' coincide)
  // applied at P, so a blast off the centre line of a body also sets it spinning. The falloff
  // is measured to the nearest surface, so a large body whose centre lies outside the radius
  // is still reached.
  void AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  // A force applied at a world point: the linear part as AddForce, plus the turn it gives.
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  // Point of this body's enabled solid colliders nearest `worldPoint` (the point itself when
  // inside one); the centre of mass when it has none.
  Vec3 ClosestPoint(Vec3 worldPoint) const;
  Vec3 worldCenterOfMass() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void FieldsChanged() override;

 private:
  template <class F>
  void Set(F& field, const F& value) {
    if (field == value) return;
    field = value;
    FieldsChanged();
  }

  friend class PhysicsWorld;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  // Authored as a list of flag names, e.g. ["FreezePositionY", "FreezeRotation"].
  std::vector<RigidbodyConstraints> constraints_;
  physics_detail::BodyRecord* record_ = nullptr;
};

// Scale of an explosion at `distance` from its centre: 1 at the centre, 0 at and beyond the
// radius; a radius of 0 means no falloff.
float ExplosionFalloff(float distance, float radius);

}  // namespace engine
