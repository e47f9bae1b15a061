/*
 * Fronts the Bullet simulation of one world: it converts engine math to Bullet's, takes components
 * in and out, changes gravity and layer settings, and drives each step. The public calls pass
 * through to an Impl, which holds the Bullet world and the records. A step carries transforms to
 * Bullet, syncs joints, simulates, writes poses back and only then raises contacts. Bullet objects
 * lead back to their records through the Proxy in their user pointer.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsImpl.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// The engine's Quat takes w first, Bullet's takes it last.
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

// A standalone object names its collider directly. A body without a compound ignores `child` and
// gives its first solid; with one, child i is solids[i], so of three solids child 2 is the last,
// and -1 or 3 gives null.
ColliderRecord* ColliderOf(const btCollisionObject* o, int child) {
  const Proxy* p = ProxyOf(o);
  if (!p) return nullptr;
  if (p->collider) return p->collider;
  const auto& solids = p->body->solids;
  if (!p->body->compound) return solids.empty() ? nullptr : solids.front();
  return child >= 0 && static_cast<size_t>(child) < solids.size() ? solids[static_cast<size_t>(child)] : nullptr;
}

}  // namespace physics_detail

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  bullet.dynamics.setGravity(ToBt(gravity));
  meets.fill(0xFFFF);
  InstallChildFilter();
  InstallContactReports();
}

PhysicsWorld::Impl::~Impl() {
  // Joints go first: a Bullet constraint refers to the bodies it links, so it must be gone before
  // they are.
  for (auto& j : joints) Unmake(*j);
  for (auto& c : colliders)
    if (c->object) bullet.dynamics.removeCollisionObject(c->object.get());
  for (auto& b : bodies)
    if (b->inWorld) bullet.dynamics.removeRigidBody(b->body.get());
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

// The world removes its objects (and so every collider and body) before its subsystems.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (auto* p = world.GetSubsystem<PhysicsWorld>()) return *p;
  return world.AddSubsystem<PhysicsWorld>(world);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->gravity = g;
  impl_->bullet.dynamics.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->inWorld) impl_->ApplyGravity(*b);
}

void PhysicsWorld::SetLayersMeet(int a, int b, bool meet) {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) {
    LogError("SetLayersMeet: layers " + std::to_string(a) + " and " + std::to_string(b) + " are not both in [0, " +
             std::to_string(kLayers - 1) + "]");
    return;
  }
  if (LayersMeet(a, b) == meet) return;
  // Both rows change so the table stays symmetric: for layers 2 and 5, bit 5 of row 2 and bit 2 of
  // row 5.
  for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    const auto bit = static_cast<uint16_t>(1u << y);
    impl_->meets[static_cast<size_t>(x)] =
        meet ? impl_->meets[static_cast<size_t>(x)] | bit : impl_->meets[static_cast<size_t>(x)] & ~bit;
  }
  impl_->RefreshAll();
}

bool PhysicsWorld::LayersMeet(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return false;
  return (impl_->meets[static_cast<size_t>(a)] >> b) & 1;
}

void PhysicsWorld::Add(Collider& c) {
  if (!c.record_) impl_->AddCollider(c);
}
void PhysicsWorld::Remove(Collider& c) {
  if (c.record_) impl_->RemoveCollider(c);
}
void PhysicsWorld::Add(Rigidbody& b) {
  if (!b.record_) impl_->AddBody(b);
}
void PhysicsWorld::Remove(Rigidbody& b) {
  if (b.record_) impl_->RemoveBody(b);
}

void PhysicsWorld::Add(Joint& j) {
  if (!j.record_) impl_->AddJoint(j);
}
void PhysicsWorld::Remove(Joint& j) {
  if (j.record_) impl_->RemoveJoint(j);
}

void PhysicsWorld::Impl::Step(float dt) {
  sync.BeforeStep(false);
  SyncJoints();
  // With zero substeps allowed, Bullet takes dt as a single step rather than saving up time for
  // fixed ones.
  bullet.dynamics.stepSimulation(dt, 0);
  // During the write back and the contact events the count already includes this step.
  ++steps;
  sync.WriteBack();
}

void PhysicsWorld::PhysicsStep(float dt) {
  impl_->Step(dt);
  impl_->contacts.Raise(impl_->world, impl_->steps);
}

void PhysicsWorld::ObjectDestroyed(SceneObject& object) {
  // Components leave in OnDisable; this catches any the world tore down without one.
  for (const auto& c : object.components()) {
    // A component that already left has no record and is skipped.
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->record_) impl_->RemoveCollider(*col);
    else if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->record_) impl_->RemoveBody(*rb);
    else if (auto* j = dynamic_cast<Joint*>(c.get()); j && j->record_) impl_->RemoveJoint(*j);
  }
}

SceneObject& RaycastHit::gameObject() const { return collider->gameObject(); }

}  // namespace engine
