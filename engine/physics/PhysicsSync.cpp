// Transforms to Bullet before a step, Bullet back to transforms after it.
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {
bool SamePose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}
}  // namespace

void PhysicsWorld::Impl::SyncBeforeStep(bool forQuery) {
  // Shapes and placements of colliders. Reattaching may reorder nothing here: records are
  // owned by `colliders` and only their body links change.
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderRecord& r = *colliders[i];
    if (r.pending) {
      BuildStandalone(r);
      continue;
    }
    const ColliderKey key = KeyOf(r);
    if (key != r.key) {
      const bool wasSolidOnBody = r.body && !r.object;
      if (r.body && key.trigger != r.key.trigger) Reattach(r);  // moves between solids and riders
      else if (wasSolidOnBody) r.body->dirty = true;
      else if (r.body) BuildRiders(*r.body);
      else BuildStandalone(r);
      continue;
    }
    if (!r.object) continue;
    const btTransform pose = StandalonePose(r);
    if (SamePose(pose, r.placed)) {
      // A still static sleeps, as Bullet's own static bodies do, so sleeping bodies beside it
      // cost nothing.
      if (r.awake && !r.body && !forQuery && steps > r.wokeAt) {
        r.object->forceActivationState(ISLAND_SLEEPING);
        r.awake = false;
      }
      continue;
    }
    r.placed = pose;
    r.object->setWorldTransform(pose);
    if (!r.body) {
      r.object->forceActivationState(ACTIVE_TAG);
      r.awake = true;
      r.wokeAt = steps;
      dynamics.updateSingleAabb(r.object.get());
    } else if (forQuery) {
      dynamics.updateSingleAabb(r.object.get());
    }
  }
  for (auto& rec : bodies) {
    BodyRecord& b = *rec;
    ApplySettings(b);  // rebuilds a dirty body
    btRigidBody& body = *b.body;
    Transform& t = b.owner->transform();
    if (b.kinematic) {
      // Bullet derives the kinematic velocity from the previous pose, so only the target moves.
      body.setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(t.position())));
      if (forQuery) dynamics.updateSingleAabb(&body);
    } else if (t.localPosition != b.localPosition || t.localRotation != b.localRotation) {
      // Moved by code since the last write-back: a teleport. A moving parent alone leaves the
      // local pose untouched and so does not drag the body.
      const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      body.activate(true);
      b.localPosition = t.localPosition;
      b.localRotation = t.localRotation;
      if (forQuery) dynamics.updateSingleAabb(&body);
    }
    if (!forQuery) b.preStepVelocity = FromBt(body.getLinearVelocity());
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& rec : bodies) {
    BodyRecord& b = *rec;
    if (b.kinematic) continue;
    Transform& t = b.owner->transform();
    const btRigidBody& body = *b.body;
    // A sleeping root body has not moved; one under a parent is rewritten so the parent's
    // motion does not carry it.
    if (!body.isActive() && !t.parent()) continue;
    const btTransform& pose = body.getWorldTransform();
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(FromBt(pose.getRotation()));
    b.localPosition = t.localPosition;
    b.localRotation = t.localRotation;
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  SyncBeforeStep(false);
  dynamics.stepSimulation(dt, 0);
  ++steps;
  WriteBack();
}

}  // namespace engine
