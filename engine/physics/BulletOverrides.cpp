// Bullet's parts as this engine runs them: the pair cache that knows each proxy's partners, the
// broadphase filter, the dispatcher and solver walks that fetch ahead, and the world that leaves
// sleepers, statics and standing kinematic bodies out of its passes.
#include "engine/physics/BulletOverrides.h"

#include <algorithm>
#include <span>

#include "engine/physics/Records.h"

namespace engine::physics_detail {

std::vector<btBroadphaseProxy*>* IndexedPairCache::PartnersOf(const btBroadphaseProxy* proxy) {
  Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  return p ? &p->partners : nullptr;
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (pair && getNumOverlappingPairs() != before) {
    if (auto* list = PartnersOf(a)) list->push_back(b);
    if (auto* list = PartnersOf(b)) list->push_back(a);
  }
  return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  if (getNumOverlappingPairs() != before) {
    Unlink(a, b);
    Unlink(b, a);
  }
  return data;
}

void IndexedPairCache::Unlink(const btBroadphaseProxy* from, const btBroadphaseProxy* to) {
  std::vector<btBroadphaseProxy*>* list = PartnersOf(from);
  if (!list) return;
  if (const auto it = std::find(list->begin(), list->end(), to); it != list->end()) {
    *it = list->back();
    list->pop_back();
  }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const std::vector<btBroadphaseProxy*>* list = PartnersOf(proxy);
  if (!list) return btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
  const std::vector<btBroadphaseProxy*> others = *list;  // cleaning may call back into Bullet
  for (btBroadphaseProxy* other : others)
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const std::vector<btBroadphaseProxy*>* list = PartnersOf(proxy);
  if (!list) return btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
  const std::vector<btBroadphaseProxy*> others = *list;
  for (btBroadphaseProxy* other : others) removeOverlappingPair(proxy, other, dispatcher);
}

BulletWorld::BulletWorld() {
  dynamics.setForceUpdateAllAabbs(false);  // static colliders are refreshed when they move
  dynamics.getPairCache()->setOverlapFilterCallback(&pairFilter);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return BroadphaseMeets(a, b);
}

namespace {
// How far ahead of the pair or manifold at hand each fetch is issued: far enough to land before
// it is reached, each stage reading what the one before fetched (a pair names its proxies, a
// proxy its object, an algorithm its manifold).
constexpr size_t kProxiesAhead = 16, kObjectsAhead = 8, kManifoldsAhead = 6;

const btCollisionObject* ObjectOf(const btBroadphaseProxy* p) {
  return static_cast<const btCollisionObject*>(p->m_clientObject);
}
}  // namespace

void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
  if (info.m_deterministicOverlappingPairs || getNearCallback() != defaultNearCallback)
    return btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
  // As Bullet's own walk: every pair in array order, each through the near callback, the size
  // read again each time (the dispatcher's callback never asks for a pair's removal).
  WalkAhead(
      cache->getOverlappingPairArray(), [&](btBroadphasePair& pair) { defaultNearCallback(pair, *this, info); },
      Ahead{kProxiesAhead,
            [](const btBroadphasePair& p) {
              FetchLine(p.m_pProxy0);
              FetchLine(p.m_pProxy1);
            }},
      Ahead{kObjectsAhead,
            [](const btBroadphasePair& p) {
              FetchBytes(ObjectOf(p.m_pProxy0), sizeof(btCollisionObject));
              FetchBytes(ObjectOf(p.m_pProxy1), sizeof(btCollisionObject));
              if (p.m_algorithm) FetchLine(p.m_algorithm);
            }},
      // Only a pair with a side awake is looked at by the callback; its points are all read.
      Ahead{kManifoldsAhead, [this](const btBroadphasePair& p) {
              if (!p.m_algorithm || !(ObjectOf(p.m_pProxy0)->isActive() || ObjectOf(p.m_pProxy1)->isActive())) return;
              manifolds_.resize(0);
              p.m_algorithm->getAllContactManifolds(manifolds_);
              for (int k = 0; k < manifolds_.size(); ++k) FetchBytes(manifolds_[k], sizeof(btPersistentManifold));
            }});
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
  // As Bullet's own loop, fetching each manifold's end (which names its bodies), then the rest
  // of it and its bodies.
  constexpr size_t kTail = 48;  // the body pointers follow the points
  const std::span<btPersistentManifold*> list(manifolds, static_cast<size_t>(std::max(count, 0)));
  WalkAhead(
      list, [&](btPersistentManifold* m) { convertContact(m, info); },
      Ahead{2 * kManifoldsAhead,
            [](const btPersistentManifold* m) {
              FetchBytes(reinterpret_cast<const char*>(m) + sizeof(btPersistentManifold) - kTail, kTail);
            }},
      Ahead{kManifoldsAhead, [](const btPersistentManifold* m) {
              FetchBytes(m, sizeof(btPersistentManifold));
              // A static side is a plain collision object; reading past it fetches harmlessly.
              FetchBytes(m->getBody0(), sizeof(btRigidBody));
              FetchBytes(m->getBody1(), sizeof(btRigidBody));
            }});
}

void Dynamics::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject() || body.getActivationState() == ISLAND_SLEEPING) continue;
    body.applyDamping(timeStep);
    body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
  }
}

void Dynamics::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject()) body.saveKinematicState(timeStep);
  }
}

// A body's place in the list of moving bodies rides in its second user index.
constexpr int kParked = -2;
void Dynamics::addRigidBody(btRigidBody* body, int group, int mask) {
  const int before = m_nonStaticRigidBodies.size();
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (m_nonStaticRigidBodies.size() > before) body->setUserIndex2(before);
}

bool Dynamics::TakeOut(btRigidBody& body) {
  const int at = body.getUserIndex2();
  const int last = m_nonStaticRigidBodies.size() - 1;
  if (at < 0 || at > last || m_nonStaticRigidBodies[at] != &body) return false;
  m_nonStaticRigidBodies.swap(at, last);
  m_nonStaticRigidBodies.pop_back();
  if (at < last) m_nonStaticRigidBodies[at]->setUserIndex2(at);
  return true;
}

void Dynamics::removeRigidBody(btRigidBody* body) {
  ListAgain(*body);  // Bullet's removal finds the object by its place in the list
  if (body->getUserIndex2() != kParked && !TakeOut(*body)) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    return;
  }
  body->setUserIndex2(-1);
  btCollisionWorld::removeCollisionObject(body);
}

namespace {
// Where an object keeps its activation state: all the bounds pass reads of an object asleep.
struct StateOffset : btCollisionObject {
  static size_t Of() {
    static const size_t offset = [] {
      const StateOffset probe;
      return static_cast<size_t>(reinterpret_cast<const char*>(&probe.m_activationState1) -
                                 reinterpret_cast<const char*>(&probe));
    }();
    return offset;
  }
};
}  // namespace

void Dynamics::updateAabbs() {
  // Most bodies of a settled pile sleep, and a visit to one is a few instructions: their state is
  // asked for far ahead. What an awake one's update reads follows in nearer stages: its memory,
  // then its proxy and shape, then its tree leaf.
  const size_t state = StateOffset::Of();
  const auto awake = [this](const btCollisionObject* o) { return m_forceUpdateAllAabbs || o->isActive(); };
  WalkAhead(
      m_collisionObjects,
      [&](btCollisionObject* o) {
        if (awake(o)) updateSingleAabb(o);
      },
      Ahead{8 * kLookAhead,
            [state](const btCollisionObject* o) { FetchLine(reinterpret_cast<const char*>(o) + state); }},
      Ahead{3 * kLookAhead,
            [&](const btCollisionObject* o) {
              if (awake(o)) FetchBytes(o, kObjectBytes);
            }},
      Ahead{2 * kLookAhead,
            [&](const btCollisionObject* o) {
              if (!awake(o)) return;
              FetchProxy(o);
              FetchLine(o->getCollisionShape());
            }},
      Ahead{kLookAhead, [&](const btCollisionObject* o) {
              if (awake(o)) FetchLeaf(o);
            }});
}

void Dynamics::addCollisionObject(btCollisionObject* o, int group, int mask) {
  btCollisionWorld::addCollisionObject(o, group, mask);  // its bounds as it stands
  const int last = m_collisionObjects.size() - 1;
  if (!o->isStaticOrKinematicObject() || last < 0 || m_collisionObjects[last] != o) return;
  m_collisionObjects.pop_back();
  o->setWorldArrayIndex(-1);
  // As Bullet's island pass leaves such an object: in no island (a dynamic body made
  // kinematic may still carry the island it was in).
  o->setIslandTag(-1);
  o->setCompanionId(-1);
  o->setHitFraction(1);
}

void Dynamics::ListAgain(btCollisionObject& o) {
  if (!o.getBroadphaseHandle() || o.getWorldArrayIndex() >= 0) return;
  o.setWorldArrayIndex(m_collisionObjects.size());
  m_collisionObjects.push_back(&o);
}

void Dynamics::removeCollisionObject(btCollisionObject* o) {
  if (btRigidBody::upcast(o)) {
    btDiscreteDynamicsWorld::removeCollisionObject(o);  // through removeRigidBody
    return;
  }
  ListAgain(*o);
  btCollisionWorld::removeCollisionObject(o);
}

void Dynamics::Park(btRigidBody& body) {
  if (TakeOut(body)) body.setUserIndex2(kParked);
}

void Dynamics::Unpark(btRigidBody& body) {
  if (body.getUserIndex2() != kParked) return;
  body.setUserIndex2(m_nonStaticRigidBodies.size());
  m_nonStaticRigidBodies.push_back(&body);
}

}  // namespace engine::physics_detail
