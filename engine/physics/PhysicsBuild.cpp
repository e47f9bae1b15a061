// Records: which Bullet objects stand for which colliders and bodies, built and rebuilt.
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kMinExtent = 1e-4f;

Vec3 BoxHalf(const ShapeSpec& s) { return glm::max(s.halfExtents, Vec3(kMinExtent)); }

// The margin sits inside the extents; thin boxes need a thinner one.
float BoxMargin(Vec3 half) {
  const float smallest = std::min({half.x, half.y, half.z});
  return smallest < 2 * CONVEX_DISTANCE_MARGIN ? smallest * 0.5f : CONVEX_DISTANCE_MARGIN;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& s) {
  switch (s.kind) {
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
    case ShapeKind::Capsule: {
      const float r = std::max(s.radius, kMinExtent);
      const float h = std::max(s.height - 2 * r, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeKind::Box: break;
  }
  const Vec3 half = BoxHalf(s);
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  if (const float margin = BoxMargin(half); margin != box->getMargin()) box->setMargin(margin);
  return box;
}

template <class T>
void InsertBySerial(std::vector<T*>& list, T* r) {
  list.insert(std::upper_bound(list.begin(), list.end(), r, [](T* a, T* b) { return a->serial < b->serial; }), r);
}

}  // namespace

BodyRecord* PhysicsWorld::Impl::FindBody(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->record_) return rb->record_;
  return nullptr;
}

ColliderKey physics_detail::KeyOf(const ColliderRecord& r) {
  ColliderKey k;
  const Collider& c = *r.owner;
  k.shape = c.Shape();
  k.trigger = c.isTrigger();
  k.layer = std::clamp(c.layer(), 0, PhysicsWorld::kLayers - 1);
  if (!r.body || k.trigger) return k;
  // Offset within the body, from local poses only so an unchanged hierarchy gives the same key.
  const Transform* bodyT = r.body->transform;
  Vec3 p = c.center();
  Quat q{1, 0, 0, 0};
  for (const Transform* t = &c.transform(); t && t != bodyT; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  k.offset = p * bodyT->lossyScale();
  k.turn = q;
  return k;
}

btTransform physics_detail::StandalonePose(const ColliderRecord& r) {
  const Transform& t = *r.transform;
  return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(r.owner->center())));
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  auto rec = std::make_unique<ColliderRecord>();
  rec->owner = &c;
  rec->transform = &c.transform();
  rec->world = this;
  rec->serial = c.serial();
  rec->proxy.collider = rec.get();
  rec->proxy.world = this;
  c.record_ = rec.get();
  ColliderRecord& r = *rec;
  auto at = std::upper_bound(colliders.begin(), colliders.end(), r.serial,
                             [](uint32_t s, const auto& p) { return s < p->serial; });
  colliders.insert(at, std::move(rec));
  sync.Watch(c.transform(), &r, nullptr);
  Reattach(r);
}

void PhysicsWorld::Impl::Detach(ColliderRecord& r) {
  r.pending = false;
  if (r.object) {
    bullet.dynamics.removeCollisionObject(r.object.get());
    sync.DropObject(r);
  }
  BodyRecord* b = r.body;
  r.body = nullptr;
  if (!b) return;
  if (std::erase(b->triggers, &r)) BuildRiders(*b);  // their ignore lists name this one
  if (std::erase(b->solids, &r)) RebuildBody(*b);    // its shape may point at this collider's
}

void PhysicsWorld::Impl::Reattach(ColliderRecord& r) {
  Detach(r);
  r.body = FindBody(*r.owner);
  if (r.body && !r.owner->isTrigger()) {
    InsertBySerial(r.body->solids, &r);
    sync.MarkDirty(*r.body);
  } else if (r.body) {
    InsertBySerial(r.body->triggers, &r);
    BuildRiders(*r.body);
  } else {
    r.pending = true;  // a body added next on the same object would make it a wasted build
    sync.Touch(r);
  }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  ColliderRecord* r = c.record_;
  c.record_ = nullptr;
  contacts.forgetting = r->serial;
  Detach(*r);
  contacts.forgetting = 0;
  sync.Unwatch(r->watch, r, nullptr);
  contacts.ForgetPairs(r->serial);
  // Erased with every other leaver at the next sync: one pass however many go in a frame.
  r->removed = true;
  r->owner = nullptr;
  sync.removedColliders.push_back(r);
  r->shape.reset();
}

void PhysicsWorld::Impl::BuildStandalone(ColliderRecord& r) {
  if (r.object) bullet.dynamics.removeCollisionObject(r.object.get());
  r.pending = false;
  r.key = KeyOf(r);
  if (r.body && !r.key.trigger) {
    r.key.trigger = true;  // made solid since it joined the riders: the next sync moves it
    sync.Touch(r);
  }
  r.shape = MakeShape(r.key.shape);
  r.madeFrom = r.key.shape;
  r.shape->setUserPointer(&r);
  sync.ObjectMade(r);
  r.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *r.object;
  o.setCollisionShape(r.shape.get());
  o.setUserPointer(&r.proxy);
  r.placed = StandalonePose(r);
  o.setWorldTransform(r.placed);
  int flags = r.key.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (r.body) {
    // Rides its body: moved every step, never asleep, never meets its own body.
    o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setIgnoreCollisionCheck(r.body->body.get(), true);
    for (ColliderRecord* sibling : r.body->triggers)
      if (sibling != &r && sibling->object) o.setIgnoreCollisionCheck(sibling->object.get(), true);
    const int group = GroupOf(r);
    bullet.dynamics.addCollisionObject(&o, group, FilterMask(group));
  } else {
    o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    sync.Wake(r);
    const int group = GroupOf(r);
    bullet.dynamics.addCollisionObject(&o, group, FilterMask(group));
  }
}

void PhysicsWorld::Impl::BuildRiders(BodyRecord& b) {
  if (!b.body) return;  // built with the body
  for (ColliderRecord* t : b.triggers)
    if (t->object) {
      bullet.dynamics.removeCollisionObject(t->object.get());
      sync.DropObject(*t);
    }
  for (ColliderRecord* t : b.triggers) BuildStandalone(*t);
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& b = *rec;
  b.owner = &rb;
  b.transform = &rb.transform();
  b.proxy.body = &b;
  b.proxy.world = this;
  rb.record_ = &b;
  b.order = ++bodiesMade;
  bodies.push_back(std::move(rec));
  Transform& t = rb.transform();
  sync.Watch(t, nullptr, &b);
  b.position = t.position();
  b.rotation = t.rotation();
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->record_ && FindBody(*c) != c->record_->body) Reattach(*c->record_);
  RebuildBody(b);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
  BodyRecord* b = rb.record_;
  DropJointsOf(*b);
  rb.record_ = nullptr;
  sync.Unwatch(b->watch, nullptr, b);
  if (b->inWorld) bullet.dynamics.removeRigidBody(b->body.get());
  b->inWorld = false;
  std::vector<ColliderRecord*> riders = b->solids;
  riders.insert(riders.end(), b->triggers.begin(), b->triggers.end());
  b->solids.clear();
  b->triggers.clear();
  for (ColliderRecord* c : riders) {
    c->body = nullptr;
    Reattach(*c);
  }
  b->removed = true;
  b->owner = nullptr;
  sync.removedBodies.push_back(b);
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
  Rigidbody& rb = *b.owner;
  if (b.inWorld) bullet.dynamics.removeRigidBody(b.body.get());
  b.inWorld = false;
  if (b.body) b.body->setCollisionShape(&b.empty);
  b.compound.reset();
  for (ColliderRecord* s : b.solids) {
    s->key = KeyOf(*s);
    if (s->key.trigger) {
      // Made a trigger since it joined the solids: built as what it still is, and moved to
      // the riders by the next sync, which sees its key differ.
      s->key.trigger = false;
      sync.Touch(*s);
    }
    s->shape = MakeShape(s->key.shape);
    s->madeFrom = s->key.shape;
    s->shape->setUserPointer(s);  // compound children are filtered by their collider
  }
  btCollisionShape* shape = &b.empty;
  if (b.solids.size() == 1 && b.solids[0]->key.offset == Vec3(0) && b.solids[0]->key.turn == Quat(1, 0, 0, 0)) {
    shape = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    // A lone child (a solid set off its body's origin) needs no tree of children to cull with;
    // without it, a resize touches no tree node.
    const bool tree = b.solids.size() > 1;
    b.compound = std::make_unique<btCompoundShape>(tree, static_cast<int>(b.solids.size()));
    for (ColliderRecord* s : b.solids)
      b.compound->addChildShape(btTransform(ToBt(s->key.turn), ToBt(s->key.offset)), s->shape.get());
    shape = b.compound.get();
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.proxy);
    const Transform& t = rb.transform();
    const btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.origin = pose.getOrigin();
  } else {
    b.body->setCollisionShape(shape);
  }
  b.dirty = false;
  b.mass = b.drag = b.angularDrag = -1;  // every setting is applied again
  b.constraints = kUnapplied;
  b.kinematic = rb.isKinematic();
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Not flagged static, so the world keeps it among moving bodies and derives its velocity.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  ApplyValues(b);
  // A body with nothing to collide with, no gravity and no motion cannot move or touch
  // anything: it stays out of Bullet's world, costing nothing per step, until one of those changes.
  if (Inert(b)) {
    ApplyGravity(b);
    body.forceActivationState(ISLAND_SLEEPING);
  } else {
    Enter(b);
  }
  BuildRiders(b);  // riders change category with their body
  sync.Touch(b);   // looked at in the next sync, as a mover that may come to rest
}

bool PhysicsWorld::Impl::Reshape(ColliderRecord& r, const ColliderKey& key, bool forQuery) {
  // A breathing or growing object changes size every frame; rebuilding would drop its Bullet
  // object and find all its pairs again each time.
  if (key.trigger != r.key.trigger || key.layer != r.key.layer || !r.shape) return false;
  BodyRecord* b = r.object ? nullptr : r.body;
  int child = -1;  // compound child index of a solid
  if (!r.object) {
    if (!b || !b->body || b->dirty) return false;
    const auto at = std::find(b->solids.begin(), b->solids.end(), &r);
    if (at == b->solids.end()) return false;
    const btCollisionShape* held = b->body->getCollisionShape();
    const bool alone = key.offset == Vec3(0) && key.turn == Quat(1, 0, 0, 0);
    if (b->compound && held == b->compound.get()) child = static_cast<int>(at - b->solids.begin());
    else if (held != r.shape.get() || !alone) return false;
  }
  // Scaled in place when Bullet can, so contacts and pair algorithms stay as they are;
  // otherwise a new shape, and the pairs' algorithms made for the old one go.
  const bool scaled = Rescale(r, key.shape);
  std::unique_ptr<btCollisionShape> made;
  if (!scaled) {
    made = MakeShape(key.shape);
    made->setUserPointer(&r);
  }
  btCollisionShape* shape = scaled ? r.shape.get() : made.get();
  btCollisionObject* holder = nullptr;
  if (r.object) {
    if (!scaled) r.object->setCollisionShape(shape);
    holder = r.object.get();
  } else {
    btRigidBody& body = *b->body;
    if (child >= 0) {
      btCompoundShapeChild& c = b->compound->getChildList()[child];
      c.m_childShape = shape;
      c.m_childShapeType = shape->getShapeType();
      c.m_childMargin = shape->getMargin();
      b->compound->updateChildTransform(child, btTransform(ToBt(key.turn), ToBt(key.offset)), true);
    } else if (!scaled) {
      body.setCollisionShape(shape);
    }
    if (!b->kinematic) b->mass = -1;  // inertia from the new shape at the next settings pass
    b->changedUnseen = true;
    if (!b->kinematic && b->inWorld) body.activate(true);
    sync.Touch(*b);
    if (b->inWorld) holder = &body;
  }
  if (!scaled) {
    r.shape = std::move(made);
    r.madeFrom = key.shape;
  }
  r.key = key;
  if (holder && holder->getBroadphaseHandle()) {
    if (!scaled) bullet.pairCache.cleanProxyFromPairs(holder->getBroadphaseHandle(), &bullet.dispatcher);
    // A step refreshes the bounds of a dynamic body it has just woken, once, at its new pose; a
    // query reads them before that. A kinematic body's bounds follow its sync, a standalone
    // object's its placing.
    if (forQuery && !r.object) bullet.dynamics.updateSingleAabb(holder);
  }
  return true;
}

bool PhysicsWorld::Impl::Rescale(ColliderRecord& r, const ShapeSpec& wanted) {
  const ShapeSpec& base = r.madeFrom;
  if (wanted.kind != base.kind) return false;
  if (wanted.kind == ShapeKind::Box) {
    const Vec3 half0 = BoxHalf(base), half = BoxHalf(wanted);
    // Bullet keeps the margin while scaling; a fresh box of this size must have the same one.
    if (BoxMargin(half) != BoxMargin(half0)) return false;
    r.shape->setLocalScaling(ToBt(half / half0));
    return true;
  }
  if (wanted.kind == ShapeKind::Sphere) {
    const float k = std::max(wanted.radius, kMinExtent) / std::max(base.radius, kMinExtent);
    r.shape->setLocalScaling(btVector3(k, k, k));
    return true;
  }
  return false;  // a capsule's ends and length scale apart: built afresh
}

}  // namespace engine
