/*
 * Carries a component's settings, forces and velocities to its Bullet body. record_ links the two
 * and is null while the component is not simulated: reads then fall back to zero or to the
 * transform, and pushes do nothing. Setters change a field and touch the record for a later sync.
 * Force and velocity calls go through Movable first, which applies pending settings and rules out
 * kinematic bodies, then change the Bullet body and activate it.
 */
#include "engine/physics/Rigidbody.h"

#include <array>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {
using C = RigidbodyConstraints;
constexpr std::array<EnumEntry, 10> kConstraintNames{{
    {"None", 0},
    {"FreezePositionX", static_cast<int>(C::FreezePositionX)},
    {"FreezePositionY", static_cast<int>(C::FreezePositionY)},
    {"FreezePositionZ", static_cast<int>(C::FreezePositionZ)},
    {"FreezeRotationX", static_cast<int>(C::FreezeRotationX)},
    {"FreezeRotationY", static_cast<int>(C::FreezeRotationY)},
    {"FreezeRotationZ", static_cast<int>(C::FreezeRotationZ)},
    {"FreezePosition", static_cast<int>(C::FreezePosition)},
    {"FreezeRotation", static_cast<int>(C::FreezeRotation)},
    {"FreezeAll", static_cast<int>(C::FreezeAll)},
}};
constexpr std::array<EnumEntry, 4> kForceModes{
    {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}}};
}  // namespace

std::span<const EnumEntry> EnumEntries(RigidbodyConstraints) { return kConstraintNames; }
std::span<const EnumEntry> EnumEntries(ForceMode) { return kForceModes; }

float ExplosionFalloff(float distance, float radius) {
  // Negated so that a NaN radius gives full strength too, as zero and negative ones do. Otherwise
  // the fall is linear: distance 3 with radius 4 gives 0.25.
  if (!(radius > 0)) return 1;
  return distance >= radius ? 0 : 1 - distance / radius;
}

RigidbodyConstraints Rigidbody::constraintFlags() const {
  RigidbodyConstraints all = C::None;
  // Entries may be combined flags or repeats, since OR absorbs overlaps: FreezePositionY and
  // FreezeRotation give 4 | 112 = 116.
  for (C c : constraints_) all = all | c;
  return all;
}

void Rigidbody::SetConstraints(RigidbodyConstraints flags) {
  std::vector<C> singles;
  for (C single : {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ, C::FreezeRotationX, C::FreezeRotationY,
                   C::FreezeRotationZ})
    if (HasFlag(flags, single)) singles.push_back(single);
  // Set compares lists, not masks: a stored FreezePosition differs from its three single flags, so
  // passing the same mask still rewrites the field and touches the record.
  Set(constraints_, singles);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }

void Rigidbody::OnDisable() {
  if (record_) PhysicsWorld::Of(world()).Remove(*this);
}

void Rigidbody::FieldsChanged() {
  if (record_) record_->proxy.world->sync.Touch(*record_);
}

namespace {
// The Bullet body that forces act on, with pending setting changes applied first so a call
// right after a switch sees the new state; null when not simulated or kinematic.
btRigidBody* Movable(BodyRecord* record) {
  if (!record) return nullptr;
  PhysicsWorld::Impl& impl = *record->proxy.world;
  impl.ApplySettings(*record);
  if (record->kinematic) return nullptr;
  impl.Enter(*record);  // about to be pushed: an inert body joins the simulation
  return record->body.get();
}
}  // namespace

Vec3 Rigidbody::velocity() const { return record_ ? FromBt(record_->body->getLinearVelocity()) : Vec3(0); }
Vec3 Rigidbody::angularVelocity() const { return record_ ? FromBt(record_->body->getAngularVelocity()) : Vec3(0); }

void Rigidbody::SetVelocity(Vec3 v) {
  btRigidBody* movable = Movable(record_);
  if (!movable) return;
  btRigidBody& body = *movable;
  // setLinearVelocity stores what it is given, so the factor is applied here: with factor (1, 0,
  // 1), a velocity of (2, 5, 0) becomes (2, 0, 0).
  body.setLinearVelocity(ToBt(v) * body.getLinearFactor());
  body.activate(true);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  btRigidBody* movable = Movable(record_);
  if (!movable) return;
  btRigidBody& body = *movable;
  body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
  body.activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* movable = Movable(record_);
  if (!movable) return;
  btRigidBody& body = *movable;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(f); break;
    // Bullet divides force by mass during the step, so multiplying first cancels it: acceleration
    // 3 on mass 4 is force 12, which again gives 3.
    case ForceMode::Acceleration: body.applyCentralForce(f * record_->mass); break;
    case ForceMode::Impulse: body.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* movable = Movable(record_);
  if (!movable) return;
  btRigidBody& body = *movable;
  const btVector3 t = ToBt(torque);
  const btVector3 inertia = body.getLocalInertia();
  switch (mode) {
    case ForceMode::Force: body.applyTorque(t); break;
    case ForceMode::Acceleration: body.applyTorque(t * inertia); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  btRigidBody* movable = Movable(record_);
  if (!movable) return;
  btRigidBody& body = *movable;
  const btVector3 arm = ToBt(worldPoint) - body.getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  // Scaling by mass turns the two mass-independent modes into Force and Impulse: a VelocityChange
  // of 2 on mass 5 becomes impulse 10, which changes the linear velocity by 2 again.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= record_->mass;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) body.applyForce(f, arm);
  else body.applyImpulse(f, arm);
  body.activate(true);
}

Vec3 Rigidbody::ClosestPoint(Vec3 worldPoint) const {
  if (!record_ || record_->solids.empty()) return worldCenterOfMass();
  Vec3 best{0, 0, 0};
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const ColliderRecord* c : record_->solids) {
    const Vec3 p = c->owner->ClosestPoint(worldPoint);
    const float d = glm::length(p - worldPoint);
    if (d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
  // Called for its side effects as well: pending settings are applied before the closest point and
  // centre of mass are read.
  if (!Movable(record_)) return;
  const Vec3 at = ClosestPoint(centre);
  const float scale = ExplosionFalloff(glm::length(at - centre), radius);
  // Leaving here also skips the activate call in AddForceAtPosition, which would run even for a
  // zero push.
  if (scale <= 0) return;
  const Vec3 origin = centre - kUp * upwardsModifier;
  Vec3 away = at - origin;
  if (glm::length(away) <= 1e-6f) away = worldCenterOfMass() - origin;
  const float len = glm::length(away);
  // Example with kUp along y: centre at the origin, at = (3, 0, 0), radius 6, upwardsModifier 4
  // and force 10 give scale 0.5, away (3, 4, 0) and a push of (3, 4, 0).
  const Vec3 dir = len > 1e-6f ? away / len : kUp;
  AddForceAtPosition(dir * (force * scale), at, mode);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  return record_ ? FromBt(record_->body->getCenterOfMassPosition()) : transform().position();
}

bool Rigidbody::IsSleeping() const { return record_ && record_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (!record_) return;
  record_->body->activate(true);
  // Unlike a push through Movable, this does not enter a body that is outside the simulation.
  if (record_->inWorld) record_->proxy.world->bullet.dynamics.Unpark(*record_->body);  // a kinematic at rest
}

}  // namespace engine
