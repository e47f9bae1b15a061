// Ray casts and sphere overlaps, against the latest transforms.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kFarthest = 1e5f;  // an "infinite" ray stops here

// Decides on the whole Bullet object, before its shape is tested. An object without a proxy is
// skipped, a body counts once it has a solid, and a trigger rider is judged by its own key because
// it is an object of its own.
bool Queryable(const btBroadphaseProxy* proxy, bool triggers) {
  const Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!p) return false;
  if (p->body) return !p->body->solids.empty();
  return triggers || !p->collider->key.trigger;
}

struct NearestRay : btCollisionWorld::RayResultCallback {
  bool triggers = true;
  ColliderRecord* best = nullptr;
  btVector3 normal{0, 0, 0};

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Queryable(proxy, triggers); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet puts the child's index in m_triangleIndex; a plain shape brings no
    // shape info, so child 0 stands for it.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    ColliderRecord* c = ColliderOf(r.m_collisionObject, child);
    if (!c || (!triggers && c->key.trigger)) return m_closestHitFraction;
    // Bullet reports hits in no useful order, so equal fractions go to the lower serial and the
    // same scene gives the same answer. While best is null any hit is taken, even one at fraction
    // 1, the ray's very end.
    const bool nearer = r.m_hitFraction < m_closestHitFraction ||
                        (r.m_hitFraction == m_closestHitFraction && best && c->serial < best->serial);
    if (!nearer && best) return m_closestHitFraction;
    best = c;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  std::vector<ColliderRecord*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return Queryable(proxy, true); }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The probe can arrive on either side, and the child index must come from the same side as the
    // other object.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    if (ColliderRecord* c = ColliderOf(other, firstIsProbe ? index1 : index0)) found.push_back(c);
    return 0;
  }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN fails too. An infinite maxDistance passes and is
  // cut to kFarthest below.
  if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(len)) return std::nullopt;
  impl_->sync.BeforeStep(true);
  const Vec3 dir = direction / len;
  const float reach = std::min(maxDistance, kFarthest);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  NearestRay cb;
  cb.triggers = hitTriggers;
  impl_->bullet.dynamics.rayTest(from, to, cb);
  if (!cb.best) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.best->owner;
  hit.rigidbody = cb.best->body ? cb.best->body->owner : nullptr;
  // Fractions run along the clamped ray: direction (0, 0, 2) with maxDistance 50 gives reach 50,
  // so a hit at fraction 0.2 lies at distance 10.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  const float n = cb.normal.length();
  hit.normal = n > 0 ? FromBt(cb.normal / n) : -dir;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius) {
  std::vector<Collider*> out;
  if (!(radius >= 0) || !std::isfinite(radius)) return out;
  impl_->sync.BeforeStep(true);
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  Overlaps cb;
  cb.probe = &probe;
  impl_->bullet.dynamics.contactTest(&probe, cb);
  // A collider is found once per contact point. Sorting by serial makes repeats adjacent for
  // unique and fixes the result's order: serials 7, 3, 7 become 3, 7.
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  out.reserve(cb.found.size());
  for (ColliderRecord* c : cb.found) out.push_back(c->owner);
  return out;
}

}  // namespace engine
