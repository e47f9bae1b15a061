// Overlapping pairs with a partner list per proxy, so an object leaving the broadphase costs
// its own pairs only; the walk over them that finds contacts, and the solver's walk over the
// manifolds found, both fetching ahead.
#include <algorithm>

#include "engine/core/Prefetch.h"
#include "engine/physics/PhysicsImpl.h"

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

namespace {
// How far ahead of the pair or manifold at hand each fetch is issued: far enough to land before
// it is reached, each stage reading what the one before fetched (a pair names its proxies, a
// proxy its object, an algorithm its manifold).
constexpr int kProxiesAhead = 16, kObjectsAhead = 8, kManifoldsAhead = 6;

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
  btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    if (i + kProxiesAhead < pairs.size()) {
      const btBroadphasePair& ahead = pairs[i + kProxiesAhead];
      __builtin_prefetch(ahead.m_pProxy0);
      __builtin_prefetch(ahead.m_pProxy1);
    }
    if (i + kObjectsAhead < pairs.size()) {
      const btBroadphasePair& ahead = pairs[i + kObjectsAhead];
      PrefetchRange(ObjectOf(ahead.m_pProxy0), sizeof(btCollisionObject));
      PrefetchRange(ObjectOf(ahead.m_pProxy1), sizeof(btCollisionObject));
      if (ahead.m_algorithm) __builtin_prefetch(ahead.m_algorithm);
    }
    if (i + kManifoldsAhead < pairs.size()) {
      // Only a pair with a side awake is looked at by the callback; its points are all read.
      const btBroadphasePair& ahead = pairs[i + kManifoldsAhead];
      if (ahead.m_algorithm && (ObjectOf(ahead.m_pProxy0)->isActive() || ObjectOf(ahead.m_pProxy1)->isActive())) {
        manifolds_.resize(0);
        ahead.m_algorithm->getAllContactManifolds(manifolds_);
        for (int k = 0; k < manifolds_.size(); ++k) PrefetchRange(manifolds_[k], sizeof(btPersistentManifold));
      }
    }
    defaultNearCallback(pairs[i], *this, info);
  }
}

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) {
  // As Bullet's own loop, fetching each manifold and then its bodies (named at its end) ahead.
  constexpr size_t kTail = 48;  // the body pointers follow the points
  for (int i = 0; i < count; ++i) {
    if (i + 2 * kManifoldsAhead < count)
      PrefetchRange(
          reinterpret_cast<const char*>(manifolds[i + 2 * kManifoldsAhead]) + sizeof(btPersistentManifold) - kTail,
          kTail);
    if (i + kManifoldsAhead < count) {
      const btPersistentManifold* m = manifolds[i + kManifoldsAhead];
      PrefetchRange(m, sizeof(btPersistentManifold));
      // A static side is a plain collision object; reading past it fetches harmlessly.
      PrefetchRange(m->getBody0(), sizeof(btRigidBody));
      PrefetchRange(m->getBody1(), sizeof(btRigidBody));
    }
    convertContact(manifolds[i], info);
  }
}

}  // namespace engine::physics_detail
