// Transforms to Bullet before a step, Bullet back to transforms after it.
#include <algorithm>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {
bool SamePose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}
}  // namespace

void PhysicsWorld::Impl::SyncBeforeStep(bool forQuery) {
  if (removedSince) {
    std::erase_if(colliders, [](const auto& r) { return r->removed; });
    std::erase_if(bodies, [](const auto& b) { return b->removed; });
    removedSince = false;
  }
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
      const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
      const bool still = SamePose(pose, body.getWorldTransform());
      body.setWorldTransform(pose);
      if (forQuery) dynamics.updateSingleAabb(&body);
      if (!forQuery) {
        // A mover left standing sleeps with its riders, as still statics do: pairs of sleepers
        // cost nothing, and whatever moves into it is awake and still meets it.
        b.stillSteps = still ? b.stillSteps + 1 : 0;
        if (b.stillSteps == 2) {
          body.setLinearVelocity(btVector3(0, 0, 0));
          body.setAngularVelocity(btVector3(0, 0, 0));
          body.forceActivationState(ISLAND_SLEEPING);
          for (ColliderRecord* r : b.triggers)
            if (r->object) r->object->forceActivationState(ISLAND_SLEEPING);
        } else if (b.stillSteps == 0 && body.getActivationState() == ISLAND_SLEEPING) {
          body.forceActivationState(DISABLE_DEACTIVATION);
          for (ColliderRecord* r : b.triggers)
            if (r->object) r->object->forceActivationState(DISABLE_DEACTIVATION);
        }
      }
    } else {
      const Vec3 at = t.position();
      const Quat turn = t.rotation();
      if (at != b.position || turn != b.rotation) {
        // Carried since physics last had it (moved itself, or a parent was): it rides along.
        const btTransform pose(ToBt(turn), ToBt(at));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        b.position = at;
        b.rotation = turn;
        if (forQuery) dynamics.updateSingleAabb(&body);
      }
    }
    if (!forQuery) {
      b.preStepVelocity = FromBt(body.getLinearVelocity());
      b.preStepOrigin = body.getWorldTransform().getOrigin();
    }
  }
}

void PhysicsWorld::Impl::WriteBack() {
  // Parents first, so a body under another dynamic body is written after it and is not
  // dragged by its parent's new pose: physics moves each body on its own.
  writeOrder.clear();
  for (auto& rec : bodies) {
    if (rec->kinematic) continue;
    int depth = 0;
    for (const Transform* p = rec->owner->transform().parent(); p; p = p->parent()) ++depth;
    writeOrder.emplace_back(depth, rec.get());
  }
  std::stable_sort(writeOrder.begin(), writeOrder.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto [depth, rec] : writeOrder) {
    BodyRecord& b = *rec;
    Transform& t = b.owner->transform();
    const btRigidBody& body = *b.body;
    // A body that stayed put without velocity (asleep, or a piece riding with gravity off)
    // keeps its transform as it is, so a riding piece's local pose stays exact instead of
    // round-tripping through world space every step.
    const bool moved = body.getWorldTransform().getOrigin() != b.preStepOrigin ||
                       !body.getLinearVelocity().isZero() || !body.getAngularVelocity().isZero();
    const bool dragged = depth > 0 && (t.position() != b.position || t.rotation() != b.rotation);
    if (moved || dragged) {
      const btTransform& pose = body.getWorldTransform();
      t.SetPosition(FromBt(pose.getOrigin()));
      t.SetRotation(FromBt(pose.getRotation()));
    }
    b.position = t.position();
    b.rotation = t.rotation();
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  SyncBeforeStep(false);
  dynamics.stepSimulation(dt, 0);
  ++steps;
  WriteBack();
}

}  // namespace engine
