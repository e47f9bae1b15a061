#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

// Sits on each animated model (the hero's normal and hulk models, a hulk enemy's body);
// timed animation events call its operations by name.
class PowerInstancer : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PowerInstancer>& t);

  engine::Ref<engine::SceneObject> trail;          // shown during rope arm and wings
  engine::Ref<engine::SceneObject> dust;
  engine::Ref<engine::SceneObject> wing;
  engine::Ref<engine::SceneObject> head_bomb;      // shown in place of the hero's head
  engine::Ref<engine::SceneObject> mindControlFX;  // template
  engine::Ref<engine::SceneObject> hammer;         // held, before it is thrown
  engine::Ref<engine::SceneObject> shield;         // held, before it is thrown
  engine::Ref<engine::SceneObject> thunderFX;
  engine::Ref<engine::SceneObject> hulkParticles;  // template

  // Passes a "Jump" waypoint: the hero approaches the next one.
  void IdPathIncrement();
  // Toggles the hero between normal and hulk form.
  void Hulk();
};
