#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

// One brick of a breakable wall. A power, a hulk or a loose brick knocks it loose; a loose
// brick is tagged "Wall", so it loosens the bricks it strikes, and is removed 5 s later.
class BricksController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<BricksController>& t);

  static constexpr float kWallPush = 0.25f;  // continuous force per unit of contact position
  static constexpr float kBurstForce = 5.0f;
  static constexpr float kBurstRadius = 5.0f;
  static constexpr float kBurstUpwards = 1.5f;
  static constexpr float kLifetime = 5.0f;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // Tags the brick loose, hands its body to physics and asks for its removal; null without a body.
  engine::Rigidbody* Loosen();
  void Burst(engine::Vec3 centre);
};
