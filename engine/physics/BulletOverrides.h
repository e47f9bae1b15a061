// Internal to engine/physics: every place the simulation replaces a part of Bullet's own work.
// Each subclass does what Bullet's class does, with the same results in the same order, minus
// work that cannot matter to this engine's objects or with memory asked for ahead.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <vector>

#include "engine/core/LookAhead.h"

namespace engine::physics_detail {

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

// Refuses broadphase pairs that may not meet, as BroadphaseMeets says.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};
// Whether the objects' categories and layers meet and their colliders are not set to pass
// through each other (with the rest of the filtering, in IgnoredPairs.cpp).
bool BroadphaseMeets(const btBroadphaseProxy* a, const btBroadphaseProxy* b);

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

// Bullet's world with the parts above in place, its broadphase a tree of leaves.
struct BulletWorld {
  BulletWorld();
  PairFilter pairFilter;
  btDefaultCollisionConfiguration config;
  PairDispatcher dispatcher{&config};
  IndexedPairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};
  ContactSolver solver;
  Dynamics dynamics{&dispatcher, &broadphase, &solver, &config};
};

// What placing a Bullet object and setting its bounds read of it: pose, shape, proxy, flags.
inline constexpr size_t kObjectBytes = 256;

// Once an object is in the world: the proxy its bounds go to, then that proxy's tree leaf (the
// world's broadphase is a tree of leaves: BulletWorld builds it so).
[[gnu::always_inline]] inline void FetchProxy(const btCollisionObject* o) {
  if (o) FetchLine(o->getBroadphaseHandle());
}
[[gnu::always_inline]] inline void FetchLeaf(const btCollisionObject* o) {
  if (const auto* proxy = o ? static_cast<const btDbvtProxy*>(o->getBroadphaseHandle()) : nullptr)
    FetchLine(proxy->leaf);
}

}  // namespace engine::physics_detail
