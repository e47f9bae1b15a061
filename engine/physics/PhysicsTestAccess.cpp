/*
 * Lets tests reach a world's Bullet dispatcher and its collider serials, and hands them the
 * engine's own dispatcher and solver as Bullet base types, owned by the caller.
 */
#include "engine/physics/PhysicsTestAccess.h"

#include "engine/physics/PhysicsImpl.h"

namespace engine {

// The reference points into the world's impl, so it lives no longer than the world.
const btCollisionDispatcher& PhysicsTestAccess::Dispatcher(PhysicsWorld& physics) {
  return physics.impl_->bullet.dispatcher;
}

uint32_t PhysicsTestAccess::ColliderSerial(const btCollisionObject* o, int child) {
  const physics_detail::ColliderRecord* r = physics_detail::ColliderOf(o, child);
  return r ? r->serial : 0;
}

std::unique_ptr<btCollisionDispatcher> PhysicsTestAccess::MakeDispatcher(btCollisionConfiguration* config) {
  return std::make_unique<physics_detail::PairDispatcher>(config);
}

std::unique_ptr<btSequentialImpulseConstraintSolver> PhysicsTestAccess::MakeSolver() {
  return std::make_unique<physics_detail::ContactSolver>();
}

}  // namespace engine
