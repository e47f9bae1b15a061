#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

// Sits on each animated model (the hero's normal and hulk models, a hulk enemy's body);
// timed animation events call its operations by name.
class PowerInstancer : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PowerInstancer>& t);

  engine::Ref<engine::SceneObject> trail;  // shown during rope arm and wings
  engine::Ref<engine::SceneObject> dust;
  engine::Ref<engine::SceneObject> wing;
  engine::Ref<engine::SceneObject> head_bomb;      // shown in place of the hero's head
  engine::Ref<engine::SceneObject> mindControlFX;  // template
  engine::Ref<engine::SceneObject> hammer;         // held, before it is thrown
  engine::Ref<engine::SceneObject> shield;         // held, before it is thrown
  engine::Ref<engine::SceneObject> thunderFX;
  engine::Ref<engine::SceneObject> hulkParticles;  // template

  void Punch();
  void SuperPunch();
  void Laser();
  void Dust();
  // Passes a "Jump" waypoint: the hero approaches the next one.
  void IdPathIncrement();
  // Toggles the hero between normal and hulk form.
  void Hulk();
  // The hulk's ground stomp: its dust, then the hero's stomp.
  void MassiveAttack();
  void HulkAttack();
  // Throws the held hammer.
  void Hammer();
  // Shows the held hammer with its thunder.
  void HammerON();
  // Throws the held shield.
  void ShieldAttack();
  // Shield protection of the hero.
  void Shield();
  // Shows the held shield for 2 s.
  void ShieldON();
  // Lets the enemies attack; the flag stays set.
  void EnemyAttack();
  void MindControl();
  // Swaps the head for the bomb head and throws the bomb.
  void HeadBomb();
  // Toggles the hero's head and the bomb head.
  void HeadHide();
  void Grap();
  void Wing();

  // On a hulk enemy's model: the enemy above it changes into its hulk model.
  void EnemyHulk();
  // On a hulk enemy's model: the enemy above it smashes the ground.
  void EnemyHulkAttack();

 private:
  // Shows `x` now and hides it `seg` game seconds later; one timer per call, none cancelled.
  // False without `x`: the calling operation stops there.
  bool Active(const engine::Ref<engine::SceneObject>& x, float seg);
  engine::Routine HideAfter(engine::Ref<engine::SceneObject> x, float seg);
  // The head toggle; false when a missing head or bomb head stops it (the head may have
  // changed by then), so the bomb throw stops there too.
  bool ToggleHead();
};
