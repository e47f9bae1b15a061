// Overlapping pairs with a partner list per proxy, so an object leaving the broadphase costs
// its own pairs only.
#include <algorithm>

#include "engine/physics/PhysicsImpl.h"

namespace engine::physics_detail {

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (pair && getNumOverlappingPairs() != before) {
    partners_[a].push_back(b);
    partners_[b].push_back(a);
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
  const auto at = partners_.find(from);
  if (at == partners_.end()) return;
  std::vector<btBroadphaseProxy*>& list = at->second;
  if (const auto it = std::find(list.begin(), list.end(), to); it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  if (list.empty()) partners_.erase(at);
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const auto at = partners_.find(proxy);
  if (at == partners_.end()) return;
  const std::vector<btBroadphaseProxy*> others = at->second;  // cleaning may call back into Bullet
  for (btBroadphaseProxy* other : others)
    if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const auto at = partners_.find(proxy);
  if (at == partners_.end()) return;
  const std::vector<btBroadphaseProxy*> others = at->second;
  for (btBroadphaseProxy* other : others) removeOverlappingPair(proxy, other, dispatcher);
}

}  // namespace engine::physics_detail
