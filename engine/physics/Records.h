// Internal to engine/physics: what the simulation keeps for each collider and body, beside the
// Bullet objects that stand for them. Never include this from a public header.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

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
};

struct JointRecord {
  Joint* owner = nullptr;
  PhysicsWorld::Impl* world = nullptr;
  bool wantsConnected = false;                    // a connected body was set: none now means it was destroyed
  std::unique_ptr<btTypedConstraint> constraint;  // in Bullet's world while set
  btRigidBody* a = nullptr;                       // the bodies it was made between
  btRigidBody* b = nullptr;
};

btVector3 ToBt(Vec3 v);
btQuaternion ToBt(Quat q);
Vec3 FromBt(const btVector3& v);
Quat FromBt(const btQuaternion& q);
// The collider hit on a Bullet object; `child` is the compound child index Bullet reports.
ColliderRecord* ColliderOf(const btCollisionObject* o, int child);
Proxy* ProxyOf(const btCollisionObject* o);
// What the collider's Bullet form would be built from now.
ColliderKey KeyOf(const ColliderRecord& r);
// World pose of a standalone collider's Bullet object.
btTransform StandalonePose(const ColliderRecord& r);

}  // namespace engine::physics_detail
