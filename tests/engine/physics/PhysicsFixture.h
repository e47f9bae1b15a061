// Small scenes for the physics tests: objects with colliders and bodies, and a behaviour that
// records the contact events it hears.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Remembers every contact event delivered to its object.
struct Listener : Behaviour {
  static void Describe(TypeBuilder<Listener>&) {}
  std::vector<Collision> collisions;
  std::vector<std::string> triggers;  // names of the other colliders' objects
  void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name()); }
};

enum class Motion { Dynamic, Kinematic, Static };

inline void ExpectNear(Vec3 got, Vec3 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RegisterPhysicsTypes(types);
    types.Register<Listener>("Listener");
    world = std::make_unique<World>(types);
    physics = &PhysicsWorld::Of(*world);
  }

  SceneObject& Make(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
    SceneObject& o = world->CreateObject(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(SceneObject& o, Vec3 size = {1, 1, 1}, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return c;
  }
  Rigidbody& Body(SceneObject& o, Motion m, bool gravity = true) {
    auto& b = o.AddComponent<Rigidbody>();
    b.SetIsKinematic(m == Motion::Kinematic);
    b.SetUseGravity(gravity);
    return b;
  }
  // An object with a collider of the given kind, and a body unless static.
  SceneObject& Thing(const std::string& name, Vec3 position, Motion m, bool trigger, Vec3 size = {1, 1, 1}) {
    SceneObject& o = Make(name, position);
    Box(o, size, trigger);
    if (m != Motion::Static) Body(o, m, false);
    return o;
  }
  SceneObject& Ground() { return Thing("ground", {0, -0.5f, 0}, Motion::Static, false, {100, 1, 100}); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Step(Time::kFixedDeltaTime);
  }

  TypeRegistry types;
  std::unique_ptr<World> world;
  PhysicsWorld* physics = nullptr;
};

}  // namespace physics_test
