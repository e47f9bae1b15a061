// Collider pairs that pass through each other: refused in the broadphase when both sides are
// single shapes, and child by child inside compound bodies.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

// The one collider a Bullet object stands for; null for a compound body, whose children are
// filtered one by one.
const ColliderRecord* SingleCollider(const btBroadphaseProxy* proxy) {
  const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!p) return nullptr;
  if (p->collider) return p->collider;
  if (p->body && !p->body->compound && p->body->solids.size() == 1) return p->body->solids.front();
  return nullptr;
}

bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* ra = static_cast<const ColliderRecord*>(a->getUserPointer());
  const auto* rb = static_cast<const ColliderRecord*>(b->getUserPointer());
  return !ra || !rb || !Ignored(*ra, *rb);
}

void Remember(uint32_t other, bool ignore, std::vector<uint32_t>& list) {
  auto at = std::lower_bound(list.begin(), list.end(), other);
  const bool present = at != list.end() && *at == other;
  if (ignore && !present) list.insert(at, other);
  if (!ignore && present) list.erase(at);
}

}  // namespace

bool physics_detail::Ignored(const ColliderRecord& a, const ColliderRecord& b) {
  return CollisionsIgnored(*a.owner, *b.owner);
}

void physics_detail::InstallChildFilter() {
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // The plain category test first, as Bullet makes it without a filter.
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const ColliderRecord* ca = SingleCollider(a);
  const ColliderRecord* cb = SingleCollider(b);
  return !ca || !cb || !Ignored(*ca, *cb);
}

void PhysicsWorld::Impl::RefreshPairs(ColliderRecord& r) {
  btCollisionObject* o = r.object ? r.object.get() : r.body && r.body->inWorld ? r.body->body.get() : nullptr;
  if (!o || !o->getBroadphaseHandle()) return;
  // Re-adding makes the broadphase pair it anew through the filter and drops old contacts.
  const int group = o->getBroadphaseHandle()->m_collisionFilterGroup;
  const int mask = o->getBroadphaseHandle()->m_collisionFilterMask;
  if (auto* body = btRigidBody::upcast(o)) {
    dynamics.removeRigidBody(body);
    dynamics.addRigidBody(body, group, mask);
  } else {
    dynamics.removeCollisionObject(o);
    dynamics.addCollisionObject(o, group, mask);
  }
}

void IgnoreCollisions(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  if (&a.world() != &b.world()) {
    LogError("IgnoreCollisions: '" + a.gameObject().name() + "' and '" + b.gameObject().name() +
             "' live in different worlds");
    return;
  }
  PhysicsWorld& physics = PhysicsWorld::Of(a.world());
  for (Collider* c : {&a, &b})
    if (!c->serial_) c->serial_ = physics.NextColliderSerial();
  Remember(b.serial_, ignore, a.ignored_);
  Remember(a.serial_, ignore, b.ignored_);
  for (Collider* c : {&a, &b})
    if (c->record_) physics.impl().RefreshPairs(*c->record_);
}

bool CollisionsIgnored(const Collider& a, const Collider& b) {
  const std::vector<uint32_t>& list = a.ignored_;
  return !list.empty() && b.serial_ && std::binary_search(list.begin(), list.end(), b.serial_);
}

}  // namespace engine
