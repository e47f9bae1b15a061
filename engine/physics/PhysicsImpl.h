// Internal to engine/physics: the Bullet side of the simulation. Never include this from a
// public header.
#pragma once
#include <absl/container/flat_hash_map.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

enum class Motion : uint8_t { Static, Kinematic, Dynamic };

// Broadphase categories. Each meets exactly the kinds it can raise an event with (see
// MaskOf), so the plain group/mask test filters pairs before any narrow phase.
inline constexpr int kDynamicSolid = 1, kDynamicTrigger = 2, kKinematicSolid = 4, kKinematicTrigger = 8,
                     kStaticSolid = 16, kStaticTrigger = 32;
constexpr int MaskOf(int category) {
  constexpr int all = 63;
  switch (category) {
    case kKinematicSolid: return kDynamicSolid | kDynamicTrigger | kKinematicTrigger | kStaticTrigger;
    case kStaticSolid: return kDynamicSolid | kDynamicTrigger | kKinematicTrigger;
    case kStaticTrigger: return kDynamicSolid | kDynamicTrigger | kKinematicSolid | kKinematicTrigger;
    case 0: return 0;
    default: return all;
  }
}

// Broadphase filter words: the category in the low bits, then a flag for objects with
// colliders set to pass through others, then one bit per collision layer (the layers an
// object is on in its group, the layers they meet in its mask).
inline constexpr int kCategoryBits = 63, kHasIgnores = 64, kLayerShift = 8;
inline constexpr int kLayerBits = 0xFFFF << kLayerShift;

struct BodyRecord;
struct ColliderRecord;

inline constexpr auto kUnapplied = static_cast<RigidbodyConstraints>(~0u);
inline constexpr uint32_t kUnwatched = ~0u;

// What a Bullet collision object stands for (its user pointer): a body with its solid
// colliders, or one standalone collider (static, or a trigger riding a body).
struct Proxy {
  BodyRecord* body = nullptr;
  ColliderRecord* collider = nullptr;
  PhysicsWorld::Impl* world = nullptr;
  std::vector<btBroadphaseProxy*> partners;  // the broadphase pairs it is in
};

// What a collider's Bullet shape and placement were built from.
struct ColliderKey {
  ShapeSpec shape;
  Vec3 offset{0, 0, 0};  // compound child: centre relative to the body
  Quat turn{1, 0, 0, 0};
  bool trigger = false;
  int layer = 0;
  bool operator==(const ColliderKey&) const = default;
};

struct ColliderRecord {
  Collider* owner = nullptr;
  Transform* transform = nullptr;  // the owner's, looked up once
  PhysicsWorld::Impl* world = nullptr;
  uint32_t serial = 0;
  // Flags first, beside the serial: a move reads them, and nothing else, for every record it queues.
  bool pending = false;  // static, Bullet object not built yet (built before the next step or query)
  bool awake = false;    // static that was built or moved: active for a step to find sleepers
  bool removed = false;  // left the simulation; dropped from the list at the next sync
  bool resting = false;  // in the list of woken statics that go back to sleep
  // The sync whose list of records to look at holds it: a sync ends by counting on, which takes
  // every record it looked at off the list without another walk over them.
  uint64_t touchedIn = 0;
  BodyRecord* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  ShapeSpec madeFrom;                         // what `shape` was built from; scaling it in place is relative to this
  std::unique_ptr<btCollisionObject> object;  // standalone only
  Proxy proxy;
  ColliderKey key;
  btTransform placed;  // standalone: last pose given to Bullet
  uint32_t watch = kUnwatched;
  uint64_t wokeAt = 0;  // steps taken when it last woke
};

struct BodyRecord {
  Rigidbody* owner = nullptr;
  Transform* transform = nullptr;  // the owner's, looked up once
  // What a move reads, and nothing else, for every record it queues: first.
  uint64_t order = 0;      // registration rank
  uint64_t touchedIn = 0;  // as a collider's
  bool removed = false;    // left the simulation; dropped from the list at the next sync
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderRecord*> solids;    // creation order; compound child i is solids[i]
  std::vector<ColliderRecord*> triggers;  // standalone objects that ride this body
  Proxy proxy;
  // Settings last applied to Bullet.
  float mass = -1, drag = -1, angularDrag = -1;
  bool kinematic = false, gravity = true;
  RigidbodyConstraints constraints = kUnapplied;
  bool inWorld = false;  // in Bullet's world (an inert body is kept out)
  bool dirty = false;    // colliders changed: shape rebuilt before the next step or query
  bool mover = false;    // kinematic, in the list looked at every step until it rests
  // Kinematic: moved by a sync before a query, or resized, since a step last looked; that step
  // must not count it as standing still.
  bool changedUnseen = false;
  bool writing = false;  // awake after the step: written back by it
  uint32_t watch = kUnwatched;
  // The transform's world pose when physics last wrote or took it; a difference before a step
  // means game code (or a parent it moved) carried the object, and the body follows.
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  btVector3 origin{0, 0, 0};                       // Bullet's origin when physics last wrote or took the pose
  btMatrix3x3 basis = btMatrix3x3::getIdentity();  // Bullet's basis when last written back
  int stillSteps = 0;                              // kinematic: steps its transform stayed where it was
  // Velocity before the step numbered `velocityAt`; a body asleep then was still.
  Vec3 preStepVelocity{0, 0, 0};
  uint64_t velocityAt = ~uint64_t{0};

  Motion motion() const { return kinematic ? Motion::Kinematic : Motion::Dynamic; }
};

// Bullet's pair cache, also knowing each proxy's partners (kept on the object's Proxy):
// removing an object then touches only its own pairs instead of walking every pair of the
// world (which made each removal cost as much as the whole scene).
class IndexedPairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

 private:
  static std::vector<btBroadphaseProxy*>* PartnersOf(const btBroadphaseProxy* proxy);
  static void Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to);
};

// Bullet's dispatcher, walking the overlapping pairs as Bullet does but fetching the objects,
// algorithms and manifolds of pairs a few ahead: thousands of pairs scattered over memory made
// the walk wait on memory more than it worked. Same work in the same order, same results.
class PairDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;

 private:
  btManifoldArray manifolds_;  // reused by the walk
};

// Bullet's solver, fetching each manifold and its bodies a few ahead while it turns contacts
// into constraints, for the same reason.
class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
};

// Bullet's world, minus the work it spends every step on each body asleep: such a body's
// velocity is zero, so damping leaves it zero, and its predicted pose is worked out afresh
// before anything reads it once it wakes. Crowds of sleepers then cost far less per step.
// Bodies also leave in constant time (Bullet looks for a leaving body through the whole list
// of moving bodies, so rebuilding or removing every body of a crowd cost the crowd squared);
// the list ends up in the same order as Bullet's own removal leaves it.
class Dynamics : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::addRigidBody;
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  // A kinematic body standing where the last step left it is what a static one is to every pass
  // Bullet makes over its moving bodies (it has no velocity to damp, predict, save or integrate),
  // so it waits outside that list, still in the world, until it moves again, asleep or not (a
  // pulsing prop is resized in place every step). Crowds of bricks and props then cost those
  // passes nothing.
  void Park(btRigidBody& body);
  void Unpark(btRigidBody& body);
  // Bullet's list of objects holds its dynamic bodies only. Every step walks that list three
  // times (bounds, then islands twice, writing each object), yet Bullet never moves a static or
  // kinematic object, never puts one in an island and never wakes one. Those are known to the
  // broadphase alone, so whatever moves into them meets them as before; the sync sets their
  // bounds whenever it places or resizes them, while they are at hand. A crowd of statics,
  // kinematic props and the colliders riding them then costs Bullet's walks nothing.
  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* o) override;
  // Bodies carry no motion state (write back reads Bullet's poses), so there is nothing to
  // hand out after a step.
  void synchronizeMotionStates() override {}
  // Bullet's own pass, with the memory of objects some places ahead asked for early: in a crowd
  // each object, its proxy and its tree leaf are cache misses otherwise, one after another.
  void updateAabbs() override;

 protected:
  // No body sets a continuous-collision threshold, so Bullet's pass looking for fast movers
  // to sweep never finds one: skipped. Setting such a threshold needs this pass back.
  void createPredictiveContacts(btScalar) override {}
  void predictUnconstraintMotion(btScalar timeStep) override;
  // Walks the moving bodies. Bullet's own pass looks for kinematic bodies in its list of objects,
  // which holds none (see addCollisionObject): without this, no kinematic body would get a speed.
  void saveKinematicState(btScalar timeStep) override;

 private:
  // Out of the list of moving bodies in constant time; false when it is not in the list.
  bool TakeOut(btRigidBody& body);
  // Back into Bullet's list of objects, where its removal looks for it.
  void ListAgain(btCollisionObject& o);
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl : PoseWatcher {
  explicit Impl(World& w);
  ~Impl();

  // Refuses broadphase pairs of colliders set to pass through each other (IgnoredPairs.cpp).
  struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };

  World& world;
  PairFilter pairFilter;
  btDefaultCollisionConfiguration config;
  physics_detail::PairDispatcher dispatcher{&config};
  physics_detail::IndexedPairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};
  physics_detail::ContactSolver solver;
  physics_detail::Dynamics dynamics{&dispatcher, &broadphase, &solver, &config};
  Vec3 gravity{0, -9.81f, 0};

  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;  // serial order
  std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;         // registration order
  // Which layers each layer meets, one bit per layer.
  std::array<uint16_t, PhysicsWorld::kLayers> meets;

  // Contact state of collider pairs made of single-shape objects, one manifold each: changed
  // only when Bullet reports a manifold gaining its first point or losing its last one.
  struct PairState {
    const btPersistentManifold* manifold = nullptr;  // null: no points any more
    bool touching = false;
    bool queued = false;
    uint64_t lookedAt = ~uint64_t{0};  // step count at the last look
  };
  absl::flat_hash_map<uint64_t, PairState> pairs;
  // Manifolds started and ended since the last look, in order; the pair states learn of them
  // at the look, each fetched a few ahead, instead of one scattered lookup per report.
  struct ManifoldChange {
    enum Kind : uint8_t { Started, Ended, Forgotten };
    uint64_t key;
    const btPersistentManifold* manifold;
    Kind kind;
  };
  std::vector<ManifoldChange> manifoldChanges;
  std::vector<uint64_t> queued;      // pairs whose manifold started or ended since the last look
  std::vector<uint64_t> candidates;  // pairs with points but not yet in contact
  // Manifolds with points involving a compound body, walked point by point every step (their
  // points may belong to different child colliders).
  std::vector<const btPersistentManifold*> compoundManifolds;
  std::vector<uint64_t> compoundTouching;  // compound child pairs touching after the last step, sorted
  // Records marked removed since the last sync, which drops them from the lists by address: no
  // survivor is read (most of a crowd stays put while bullets and blasts come and go).
  std::vector<const physics_detail::ColliderRecord*> removedColliders;
  std::vector<const physics_detail::BodyRecord*> removedBodies;
  uint32_t forgetting = 0;  // serial of the collider leaving the simulation right now
  uint64_t steps = 0;
  std::vector<std::pair<int, physics_detail::BodyRecord*>> writeOrder;  // reused by WriteBack
  std::vector<std::pair<int, physics_detail::BodyRecord*>> dragged;     // reused by WriteBack
  uint64_t bodiesMade = 0;

  // Transforms holding records, told when they move; each move queues the slot once.
  struct Watched {
    Transform* transform = nullptr;
    std::vector<physics_detail::ColliderRecord*> colliders;
    std::vector<physics_detail::BodyRecord*> bodies;
    bool queued = false;
    uint32_t standalone = 0;  // colliders here with a Bullet object of their own
    // The transform's change count after the last write back moved it: unchanged since, only
    // physics moved it, which changes no collider's shape and leaves dynamic bodies in place.
    uint64_t writtenCount = ~uint64_t{0};
  };
  std::vector<Watched> watches;
  std::vector<uint32_t> freeWatches;
  std::vector<uint32_t> movedWatches;
  // What the next sync looks at: records whose transform, settings or build changed, woken
  // statics until they sleep again, kinematic bodies until they rest. Nothing else is walked.
  // Each with its rank (serial, registration order) beside it, so sorting them reads no record.
  std::vector<std::pair<uint64_t, physics_detail::ColliderRecord*>> touchedColliders;
  std::vector<std::pair<uint64_t, physics_detail::BodyRecord*>> touchedBodies;
  uint64_t colliderSync = 1, bodySync = 1;  // the syncs the lists above are for
  std::vector<std::pair<uint64_t, physics_detail::ColliderRecord*>> colliderScratch;  // for sorting
  std::vector<std::pair<uint64_t, physics_detail::BodyRecord*>> bodyScratch;
  std::vector<physics_detail::ColliderRecord*> restingStatics;
  std::vector<physics_detail::BodyRecord*> movers;

  void PoseChanged(uint32_t slot) override;
  void Watch(Transform& t, physics_detail::ColliderRecord* c, physics_detail::BodyRecord* b);
  void Unwatch(uint32_t& slot, physics_detail::ColliderRecord* c, physics_detail::BodyRecord* b);
  void Touch(physics_detail::ColliderRecord& r);
  void Touch(physics_detail::BodyRecord& b);
  void MarkDirty(physics_detail::BodyRecord& b);
  // A static built, moved or resized: awake for a step to find sleepers, then back to sleep.
  void Wake(physics_detail::ColliderRecord& r);
  void DropObject(physics_detail::ColliderRecord& r);  // its standalone Bullet object, already out of the world
  // A watch whose moves go unheard while write back moves its body: nothing else there
  // follows a body physics moves (no rider, no second body).
  uint32_t quietWatch = physics_detail::kUnwatched;

  // --- records (PhysicsBuild.cpp)
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void Reattach(physics_detail::ColliderRecord& r);
  // The nearest enabled body at or above the collider's object.
  static physics_detail::BodyRecord* FindBody(const Collider& c);
  void Detach(physics_detail::ColliderRecord& r);
  void ApplyGravity(physics_detail::BodyRecord& b);
  void BuildStandalone(physics_detail::ColliderRecord& r);
  void BuildRiders(physics_detail::BodyRecord& b);
  void RebuildBody(physics_detail::BodyRecord& b);
  void ApplySettings(physics_detail::BodyRecord& b);
  void ApplyValues(physics_detail::BodyRecord& b);
  // A dynamic body without solid colliders, gravity, motion or forces: kept out of Bullet's world.
  static bool Inert(const physics_detail::BodyRecord& b);
  void Place(physics_detail::BodyRecord& b);  // into or out of Bullet's world as Inert says
  void Enter(physics_detail::BodyRecord& b);
  void ForgetPairs(uint32_t serial);
  // Drops every Bullet pair and contact of the collider's object so they are found afresh
  // under the current ignore settings.
  void RefreshPairs(physics_detail::ColliderRecord& r);

  // --- per step (PhysicsSync.cpp)
  void SyncBeforeStep(bool forQuery);
  void SyncCollider(physics_detail::ColliderRecord& r, bool forQuery);
  void SyncBody(physics_detail::BodyRecord& b, bool forQuery);
  // Swaps the shape of a collider whose size alone changed, keeping its Bullet object, body and
  // pairs; false when more than the size changed and the record must be rebuilt.
  bool Reshape(physics_detail::ColliderRecord& r, const physics_detail::ColliderKey& key, bool forQuery);
  // Scales the record's shape in place to `wanted` when a fresh build would differ only in size.
  static bool Rescale(physics_detail::ColliderRecord& r, const ShapeSpec& wanted);
  void DropRemoved();
  void WriteBack();
  void Step(float dt);

  // --- filtering (IgnoredPairs.cpp)
  int GroupOf(const physics_detail::ColliderRecord& r) const;
  int GroupOf(const physics_detail::BodyRecord& b) const;
  int FilterMask(int group) const;
  // Re-adds every Bullet object so its pairs are filtered under the current layer table.
  void RefreshAll();

  // --- contacts (ContactEvents.cpp)
  // A single-shape pair's manifold carries its pair key from its start to its end (in the two
  // companion ids, which Bullet's discrete pipeline leaves alone), so neither needs a lookup
  // by manifold.
  void ManifoldStarted(btPersistentManifold* m);
  void ManifoldEnded(btPersistentManifold* m);
  void ApplyManifoldChanges();
  void RaiseContactEvents();
};

namespace physics_detail {
btVector3 ToBt(Vec3 v);
btQuaternion ToBt(Quat q);
Vec3 FromBt(const btVector3& v);
Quat FromBt(const btQuaternion& q);
// The collider hit on a Bullet object; `child` is the compound child index Bullet reports.
ColliderRecord* ColliderOf(const btCollisionObject* o, int child);
Proxy* ProxyOf(const btCollisionObject* o);
// Whether the two colliders are set to pass through each other.
bool Ignored(const ColliderRecord& a, const ColliderRecord& b);
// Installs the per-collider filter on compound children and the manifold start and end
// reports (process-wide, read through the objects' owners, so they serve every world).
void InstallChildFilter();
void InstallContactReports();
uint64_t PairKey(uint32_t a, uint32_t b);
// What the collider's Bullet form would be built from now.
ColliderKey KeyOf(const ColliderRecord& r);
// World pose of a standalone collider's Bullet object.
btTransform StandalonePose(const ColliderRecord& r);
}  // namespace physics_detail

}  // namespace engine
