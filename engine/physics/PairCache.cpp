// Overlapping pairs with a partner list per proxy, so an object leaving the broadphase costs
// its own pairs only.
#include <algorithm>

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

}  // namespace engine::physics_detail
