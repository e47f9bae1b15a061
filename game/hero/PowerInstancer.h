#pragma once
#include <cstddef>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/SceneContract.h"

struct PowerRow;

// Sits on each animated model (the hero's normal and hulk models, a hulk enemy's body);
// timed animation events call its operations by name. What each operation does is its row
// of the power table (PowerTable.cpp).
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

  // The operations as level data names them.
  void Punch() { Fire(contract::op::Punch); }
  void SuperPunch() { Fire(contract::op::SuperPunch); }
  void Laser() { Fire(contract::op::Laser); }
  void Dust() { Fire(contract::op::Dust); }
  // Passes a "Jump" waypoint: the hero approaches the next one.
  void IdPathIncrement() { Fire(contract::op::IdPathIncrement); }
  // Toggles the hero between normal and hulk form.
  void Hulk() { Fire(contract::op::Hulk); }
  // The hulk's ground stomp: its dust, then the hero's stomp.
  void MassiveAttack() { Fire(contract::op::MassiveAttack); }
  void HulkAttack() { Fire(contract::op::HulkAttack); }
  // Throws the held hammer.
  void Hammer() { Fire(contract::op::Hammer); }
  // Shows the held hammer with its thunder.
  void HammerON() { Fire(contract::op::HammerON); }
  // Throws the held shield.
  void ShieldAttack() { Fire(contract::op::ShieldAttack); }
  // Shield protection of the hero.
  void Shield() { Fire(contract::op::Shield); }
  // Shows the held shield for 2 s.
  void ShieldON() { Fire(contract::op::ShieldON); }
  // Lets the enemies attack; the flag stays set.
  void EnemyAttack() { Fire(contract::op::EnemyAttack); }
  void MindControl() { Fire(contract::op::MindControl); }
  // Swaps the head for the bomb head and throws the bomb.
  void HeadBomb() { Fire(contract::op::HeadBomb); }
  // Toggles the hero's head and the bomb head.
  void HeadHide() { Fire(contract::op::HeadHide); }
  void Grap() { Fire(contract::op::Grap); }
  void Wing() { Fire(contract::op::Wing); }
  // On a hulk enemy's model: the enemy above it changes into its hulk model.
  void EnemyHulk() { Fire(contract::op::EnemyHulk); }
  // On a hulk enemy's model: the enemy above it smashes the ground.
  void EnemyHulkAttack() { Fire(contract::op::EnemyHulkAttack); }

  // Runs a row: the model's part, then, with a live hero, his step or the row's spawn.
  void Fire(const PowerRow& row);
  void Fire(std::string_view operation);
  // The by-name entry of row N (instantiated beside the table).
  template <size_t N>
  void FireRow();

  // Shows `x` now and hides it `seg` game seconds later; one timer per call, none cancelled.
  // False without `x`: the calling operation stops there.
  bool Active(const engine::Ref<engine::SceneObject>& x, float seg);

 private:
  engine::Routine HideAfter(engine::Ref<engine::SceneObject> x, float seg);
};
