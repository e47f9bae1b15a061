// Internal to engine/physics: what carries transforms to Bullet before a step and Bullet's poses
// back after it, and what it keeps to look at only what changed.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BulletOverrides.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Records.h"

namespace engine::physics_detail {

struct Sync : PoseWatcher {
  Sync(PhysicsWorld::Impl& impl, Dynamics& dynamics) : impl(impl), dynamics(dynamics) {}

  PhysicsWorld::Impl& impl;  // the records synced, and what builds them
  Dynamics& dynamics;        // the Bullet world they are synced to

  // Transforms holding records, told when they move; each move queues the slot once.
  struct Watched {
    Transform* transform = nullptr;
    std::vector<ColliderRecord*> colliders;
    std::vector<BodyRecord*> bodies;
    bool queued = false;
    uint32_t standalone = 0;  // colliders here with a Bullet object of their own
    // The transform's change count after the last write back moved it: unchanged since, only
    // physics moved it, which changes no collider's shape and leaves dynamic bodies in place.
    uint64_t writtenCount = ~uint64_t{0};
  };
  std::vector<Watched> watches;
  std::vector<uint32_t> freeWatches;
  std::vector<uint32_t> movedWatches;
  // A watch whose moves go unheard while write back moves its body: nothing else there
  // follows a body physics moves (no rider, no second body).
  uint32_t quietWatch = kUnwatched;
  void PoseChanged(uint32_t slot) override;
  void Watch(Transform& t, ColliderRecord* c, BodyRecord* b);
  void Unwatch(uint32_t& slot, ColliderRecord* c, BodyRecord* b);
  // A collider's own Bullet object: made (just before), or dropped, already out of the world.
  void ObjectMade(const ColliderRecord& r);
  void DropObject(ColliderRecord& r);

  // What the next sync looks at: records whose transform, settings or build changed, woken
  // statics until they sleep again, kinematic bodies until they rest. Nothing else is walked.
  // Each with its rank (serial, registration order) beside it, so sorting them reads no record.
  std::vector<std::pair<uint64_t, ColliderRecord*>> touchedColliders;
  std::vector<std::pair<uint64_t, BodyRecord*>> touchedBodies;
  uint64_t colliderSync = 1, bodySync = 1;                            // the syncs the lists above are for
  std::vector<std::pair<uint64_t, ColliderRecord*>> colliderScratch;  // for sorting
  std::vector<std::pair<uint64_t, BodyRecord*>> bodyScratch;
  std::vector<ColliderRecord*> restingStatics;
  std::vector<BodyRecord*> movers;
  void Touch(ColliderRecord& r);
  void Touch(BodyRecord& b);
  void MarkDirty(BodyRecord& b);
  // A static built, moved or resized: awake for a step to find sleepers, then back to sleep.
  void Wake(ColliderRecord& r);

  // Records marked removed since the last sync, which drops them from the lists by address: no
  // survivor is read (most of a crowd stays put while bullets and blasts come and go).
  std::vector<const ColliderRecord*> removedColliders;
  std::vector<const BodyRecord*> removedBodies;
  void DropRemoved();

  // Before a step, or before a query (which sees the latest transforms but must not count a
  // kinematic body as standing still).
  void BeforeStep(bool forQuery);
  void SyncCollider(ColliderRecord& r, bool forQuery);
  void SyncBody(BodyRecord& b, bool forQuery);

  std::vector<std::pair<int, BodyRecord*>> writeOrder;  // reused by WriteBack
  std::vector<std::pair<int, BodyRecord*>> dragged;     // reused by WriteBack
  void WriteBack();
};

}  // namespace engine::physics_detail
