#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

// Drops `deadProp` when a power touches this trigger, but only while the chosen option
// allows a prop attack (the level director's propAttack).
class DeadPropTrigger : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<DeadPropTrigger>& t);

  engine::Ref<engine::SceneObject> deadProp;  // carries a rigid body

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Drop();
};
