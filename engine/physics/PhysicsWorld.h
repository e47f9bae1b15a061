#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class SceneObject;

// Nearest hit of a ray.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  SceneObject& gameObject() const;  // the collider's object
};

// The rigid-body simulation of one world. Steps in the physics phase of the frame, then
// raises contact-entered events; queries see the latest transforms.
class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  // The world's physics, made on first use.
  static PhysicsWorld& Of(World& world);

  Vec3 gravity() const;
  void SetGravity(Vec3 g);

  // Collision layers: a pair of colliders meets (collides, raises contact events) only when
  // their layers do. Every layer meets every other one until told otherwise.
  static constexpr int kLayers = 16;
  void SetLayersMeet(int a, int b, bool meet);
  bool LayersMeet(int a, int b) const;

  // Nearest enabled collider along the ray (direction need not be unit); triggers count
  // unless `hitTriggers` is false. A ray starting inside a collider does not hit it.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    bool hitTriggers = true);
  // Every enabled collider touching the sphere, triggers included, in creation order.
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius);

  void PhysicsStep(float dt) override;
  void ObjectDestroyed(SceneObject& object) override;

  // Called by colliders and bodies from their lifecycle.
  uint32_t NextColliderSerial() { return ++serials_; }
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  void Add(Joint& j);
  void Remove(Joint& j);

  // The simulation's insides, named by the engine's physics records; reached by no one else
  // (tests and benches see what they need of it through PhysicsTestAccess).
  struct Impl;

 private:
  friend struct PhysicsTestAccess;
  std::unique_ptr<Impl> impl_;
  uint32_t serials_ = 0;
};

}  // namespace engine
