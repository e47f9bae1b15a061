// What tests and benches see of the simulation beyond a world's public face: Bullet's own view
// of the contacts, to check the engine's against, and the engine's replacements of Bullet's
// parts, to step beside Bullet's. Game code never includes this.
#pragma once
#include <cstdint>
#include <memory>

class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btSequentialImpulseConstraintSolver;

namespace engine {

class PhysicsWorld;

struct PhysicsTestAccess {
  // The world's dispatcher: every manifold Bullet keeps for it.
  static const btCollisionDispatcher& Dispatcher(PhysicsWorld& physics);
  // The serial of the collider a Bullet object of the world stands for (`child`: the compound
  // child Bullet reports); 0 for an object that is not a collider's.
  static uint32_t ColliderSerial(const btCollisionObject* o, int child);
  // The dispatcher and solver the engine steps with, for a world of Bullet's own.
  static std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration* config);
  static std::unique_ptr<btSequentialImpulseConstraintSolver> MakeSolver();
};

}  // namespace engine
