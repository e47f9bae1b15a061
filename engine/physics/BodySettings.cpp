// Rigid body settings (mass, gravity, drag, constraints) carried over to Bullet.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Zero, negative, infinite and NaN masses become 1. The 1 is written to the component as well, so
// it matches what Bullet is given.
float SanitizedMass(Rigidbody& rb) {
  if (std::isfinite(rb.mass()) && rb.mass() > 0) return rb.mass();
  LogWarning("Rigidbody on '" + rb.gameObject().name() + "': mass must be a positive number (got " +
             std::to_string(rb.mass()) + "); using 1");
  rb.SetMass(1);
  return 1;
}

// Damping per step that slows velocity by 1 / (1 + drag * dt) each fixed step.
float Damping(float drag) {
  // Bullet multiplies velocity by (1 - damping)^dt each step, so the wanted factor is raised to -1
  // / dt here to cancel that power. With drag 5 and a step of 0.02, damping is about 0.9915 and a
  // step keeps 1 / 1.1 of the speed. The negated test also turns NaN into 0.
  if (!(drag > 0)) return 0;
  const float dt = Time::kFixedDeltaTime;
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// Values go in before Place, because newly frozen axes can stop a body and so make it inert.
void PhysicsWorld::Impl::ApplySettings(BodyRecord& b) {
  Rigidbody& rb = *b.owner;
  if (b.dirty || rb.isKinematic() != b.kinematic || !b.body) {
    RebuildBody(b);
    return;
  }
  ApplyValues(b);
  Place(b);
}

// True when a step would have nothing to move or collide: no colliders, gravity, velocity, force
// or torque.
bool PhysicsWorld::Impl::Inert(const BodyRecord& b) {
  const btRigidBody& body = *b.body;
  return !b.kinematic && b.solids.empty() && !b.owner->useGravity() && body.getLinearVelocity().isZero() &&
         body.getAngularVelocity().isZero() && body.getTotalForce().isZero() && body.getTotalTorque().isZero();
}

void PhysicsWorld::Impl::Place(BodyRecord& b) {
  const bool inert = Inert(b);
  // Equal values mean a change is due: inert but in the world, or active but outside it.
  if (inert != b.inWorld) return;
  if (!inert) {
    Enter(b);
    return;
  }
  bullet.dynamics.removeRigidBody(b.body.get());
  b.inWorld = false;
  b.body->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::Enter(BodyRecord& b) {
  if (b.inWorld) return;
  btRigidBody& body = *b.body;
  if (!b.kinematic) {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  const int group = GroupOf(b);
  bullet.dynamics.addRigidBody(&body, group, FilterMask(group));
  b.inWorld = true;
  // Must follow addRigidBody, which gives a body the world's gravity unless its flag forbids that.
  ApplyGravity(b);
}

void PhysicsWorld::Impl::ApplyValues(BodyRecord& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  if (!b.kinematic && rb.mass() != b.mass) {
    const float mass = SanitizedMass(rb);
    btVector3 inertia(0, 0, 0);
    if (body.getCollisionShape() != &b.empty) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (mass / 6);  // a unit cube's, for a body with no collider
    body.setMassProps(mass, inertia);
    // Bullet keeps a separate world-space inertia, which has to be refreshed after the local one
    // changes.
    body.updateInertiaTensor();
    b.mass = mass;
  }
  if (rb.useGravity() != b.gravity) ApplyGravity(b);
  if (rb.drag() != b.drag || rb.angularDrag() != b.angularDrag) {
    body.setDamping(Damping(rb.drag()), Damping(rb.angularDrag()));
    b.drag = rb.drag();
    b.angularDrag = rb.angularDrag();
  }
  const RigidbodyConstraints flags = rb.constraintFlags();
  if (flags != b.constraints) {
    using C = RigidbodyConstraints;
    auto keep = [&](C f) { return HasFlag(flags, f) ? 0.0f : 1.0f; };
    const btVector3 lin(keep(C::FreezePositionX), keep(C::FreezePositionY), keep(C::FreezePositionZ));
    const btVector3 ang(keep(C::FreezeRotationX), keep(C::FreezeRotationY), keep(C::FreezeRotationZ));
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // The factors only scale later forces and impulses, so speed already present along a frozen
    // axis is removed here.
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
    b.constraints = flags;
  }
}

void PhysicsWorld::Impl::ApplyGravity(BodyRecord& b) {
  btRigidBody& body = *b.body;
  b.gravity = b.owner->useGravity();
  if (b.gravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity));
  } else {
    // Without the flag, Bullet would set the world's gravity again when the body is next added.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

}  // namespace engine
