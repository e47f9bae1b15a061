// Internal to engine/physics: the simulation of one world, Bullet's side of it. Never include
// this from a public header. Its parts by job: the records and what builds Bullet's objects
// from them (here), Bullet's world with the engine's overrides (BulletOverrides.h), the sync of
// transforms (PhysicsSync.h) and the contact events (ContactEvents.h).
#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BulletOverrides.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/PhysicsSync.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Records.h"

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  physics_detail::BulletWorld bullet;
  Vec3 gravity{0, -9.81f, 0};
  uint64_t steps = 0;
  void Step(float dt);  // sync, Bullet's step, write back

  physics_detail::Sync sync{*this, bullet.dynamics};
  physics_detail::Contacts contacts;

  // --- records (PhysicsBuild.cpp)
  std::vector<std::unique_ptr<physics_detail::ColliderRecord>> colliders;  // serial order
  std::vector<std::unique_ptr<physics_detail::BodyRecord>> bodies;         // registration order
  uint64_t bodiesMade = 0;
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void Reattach(physics_detail::ColliderRecord& r);
  // The nearest enabled body at or above the collider's object.
  static physics_detail::BodyRecord* FindBody(const Collider& c);
  void Detach(physics_detail::ColliderRecord& r);
  void BuildStandalone(physics_detail::ColliderRecord& r);
  void BuildRiders(physics_detail::BodyRecord& b);
  void RebuildBody(physics_detail::BodyRecord& b);
  // Swaps the shape of a collider whose size alone changed, keeping its Bullet object, body and
  // pairs; false when more than the size changed and the record must be rebuilt.
  bool Reshape(physics_detail::ColliderRecord& r, const physics_detail::ColliderKey& key, bool forQuery);
  // Scales the record's shape in place to `wanted` when a fresh build would differ only in size.
  static bool Rescale(physics_detail::ColliderRecord& r, const ShapeSpec& wanted);

  // --- joints (Joints.cpp), in creation order
  std::vector<std::unique_ptr<physics_detail::JointRecord>> joints;
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  // Makes the joints whose bodies both take part and drops those that lost one; before a step.
  void SyncJoints();
  void Unmake(physics_detail::JointRecord& j);
  void Make(physics_detail::JointRecord& j, physics_detail::BodyRecord& own, physics_detail::BodyRecord* other);
  // Drops every joint made with the body, before its Bullet body goes.
  void DropJointsOf(physics_detail::BodyRecord& b);

  // --- body settings (BodySettings.cpp)
  void ApplySettings(physics_detail::BodyRecord& b);
  void ApplyValues(physics_detail::BodyRecord& b);
  void ApplyGravity(physics_detail::BodyRecord& b);
  // A dynamic body without solid colliders, gravity, motion or forces: kept out of Bullet's world.
  static bool Inert(const physics_detail::BodyRecord& b);
  void Place(physics_detail::BodyRecord& b);  // into or out of Bullet's world as Inert says
  void Enter(physics_detail::BodyRecord& b);

  // --- filtering (IgnoredPairs.cpp)
  // Which layers each layer meets, one bit per layer.
  std::array<uint16_t, PhysicsWorld::kLayers> meets;
  int GroupOf(const physics_detail::ColliderRecord& r) const;
  int GroupOf(const physics_detail::BodyRecord& b) const;
  int FilterMask(int group) const;
  // Drops every Bullet pair and contact of the collider's object so they are found afresh
  // under the current ignore settings.
  void RefreshPairs(physics_detail::ColliderRecord& r);
  // Re-adds every Bullet object so its pairs are filtered under the current layer table.
  void RefreshAll();
};

namespace physics_detail {
// Whether the two colliders are set to pass through each other.
bool Ignored(const ColliderRecord& a, const ColliderRecord& b);
// Installs the per-collider filter on compound children (process-wide, read through the
// shapes' owners, so it serves every world).
void InstallChildFilter();
}  // namespace physics_detail

}  // namespace engine
