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

// Broadphase categories. Each meets exactly the kinds it can raise an event with (see
// MaskOf), so the plain group/mask test filters pairs before any narrow phase.
constexpr int kDynamicSolid = 1, kDynamicTrigger = 2, kKinematicSolid = 4, kKinematicTrigger = 8, kStaticSolid = 16,
              kStaticTrigger = 32;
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
constexpr int kCategoryBits = 63, kHasIgnores = 64, kLayerShift = 8;
constexpr int kLayerBits = 0xFFFF << kLayerShift;

// The one collider a Bullet object stands for; null for a compound body, whose children are
// filtered one by one.
const ColliderRecord* SingleCollider(const btBroadphaseProxy* proxy) {
  const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!p) return nullptr;
  if (p->collider) return p->collider;
  if (p->body && !p->body->compound && p->body->solids.size() == 1) return p->body->solids.front();
  return nullptr;
}

// Bullet calls this for pairs of child shapes. Layers are tested again because a compound body's
// group merges the layers of all its solids, so the broadphase can let through children whose own
// layers do not meet. A shape without a record is let through.
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* ra = static_cast<const ColliderRecord*>(a->getUserPointer());
  const auto* rb = static_cast<const ColliderRecord*>(b->getUserPointer());
  if (!ra || !rb) return true;
  return ((ra->world->meets[static_cast<size_t>(ra->key.layer)] >> rb->key.layer) & 1) && !Ignored(*ra, *rb);
}

int LayerBit(int layer) { return 1 << (kLayerShift + layer); }

// Keeps the list sorted and free of duplicates, which the binary search in CollisionsIgnored
// relies on; repeating a setting changes nothing.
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
  // These callbacks are global to Bullet, so they serve every world; ChildPairAllowed finds the
  // right layer table through the collider's record.
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

bool physics_detail::BroadphaseMeets(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
  // Categories and layers both have to meet; only then is it worth looking at the colliders.
  const int ga = a->m_collisionFilterGroup, gb = b->m_collisionFilterGroup;
  const int ma = a->m_collisionFilterMask, mb = b->m_collisionFilterMask;
  if (!(ga & mb & kCategoryBits) || !(gb & ma & kCategoryBits) || !(ga & mb & kLayerBits) || !(gb & ma & kLayerBits))
    return false;
  if (!((ga | gb) & kHasIgnores)) return true;
  const ColliderRecord* ca = SingleCollider(a);
  const ColliderRecord* cb = SingleCollider(b);
  return !ca || !cb || !Ignored(*ca, *cb);
}

void PhysicsWorld::Impl::RefreshPairs(ColliderRecord& r) {
  btCollisionObject* o = r.object ? r.object.get() : r.body && r.body->inWorld ? r.body->body.get() : nullptr;
  if (!o || !o->getBroadphaseHandle()) return;
  // Re-adding makes the broadphase pair it anew through the filter and drops old contacts.
  const int group = r.object ? GroupOf(r) : GroupOf(*r.body);
  const int mask = FilterMask(group);
  if (auto* body = btRigidBody::upcast(o)) {
    bullet.dynamics.removeRigidBody(body);
    bullet.dynamics.addRigidBody(body, group, mask);
  } else {
    bullet.dynamics.removeCollisionObject(o);
    bullet.dynamics.addCollisionObject(o, group, mask);
  }
}

int PhysicsWorld::Impl::GroupOf(const ColliderRecord& r) const {
  int category = r.key.trigger ? kStaticTrigger : kStaticSolid;
  if (r.body) category = r.body->kinematic ? kKinematicTrigger : kDynamicTrigger;
  return category | LayerBit(r.key.layer) | (!r.owner->ignoresSome() ? 0 : kHasIgnores);
}

// Merges the layers of all solids: solids on layers 2 and 5 set both bits. A body without solids
// gets 0, which PairFilter refuses against everything.
int PhysicsWorld::Impl::GroupOf(const BodyRecord& b) const {
  if (b.solids.empty()) return 0;
  int group = b.kinematic ? kKinematicSolid : kDynamicSolid;
  for (const ColliderRecord* s : b.solids)
    group |= LayerBit(s->key.layer) | (!s->owner->ignoresSome() ? 0 : kHasIgnores);
  return group;
}

int PhysicsWorld::Impl::FilterMask(int group) const {
  int mask = MaskOf(group & kCategoryBits);
  if (!mask) return 0;
  // Joins the table rows of each layer in the group: layers 0 and 2 give meets[0] | meets[2],
  // shifted into the layer bits.
  for (int layer = 0; layer < PhysicsWorld::kLayers; ++layer)
    if (group & LayerBit(layer)) mask |= meets[static_cast<size_t>(layer)] << kLayerShift;
  return mask;
}

void PhysicsWorld::Impl::RefreshAll() {
  for (auto& c : colliders)
    if (c->object) RefreshPairs(*c);
  // One solid is enough per body, since RefreshPairs re-adds the body's whole object when the
  // solid has none of its own.
  for (auto& b : bodies)
    if (b->inWorld && !b->solids.empty()) RefreshPairs(*b->solids.front());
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
    if (c->record_) c->record_->world->RefreshPairs(*c->record_);
}

// One list is enough, since the pair is stored on both sides. Serial 0 means none was given yet,
// so it matches nothing.
bool CollisionsIgnored(const Collider& a, const Collider& b) {
  const std::vector<uint32_t>& list = a.ignored_;
  return !list.empty() && b.serial_ && std::binary_search(list.begin(), list.end(), b.serial_);
}

}  // namespace engine
