#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

// An enemy's bullet: steered every physics step along the line from the fire point to the
// target at 20 units per second, gone after 1.5 s. Killing is the touched object's own rule.
class BulletController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<BulletController>& t);

  engine::Ref<engine::Transform> destino;  // what it is shot at
  engine::Ref<engine::Transform> point;    // start of the aim line: the fire point
  engine::Ref<engine::Transform> impact;   // template of the effect where it touches the hero

  static constexpr float kSpeed = 20.0f;
  static constexpr float kLifetime = 1.5f;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void Impact(engine::Vec3 at);
};
