/*
 * Turns an operation name from an animation event into its power table row and runs that row. The
 * model's step comes first and can end the operation; after it the live hero takes either the
 * row's own step or the generic spawn. Pieces shown for a time are hidden again by a routine.
 */
#include "game/hero/PowerInstancer.h"

#include "game/hero/PlayerController.h"
#include "game/hero/PowerTable.h"

using namespace engine;

void PowerInstancer::Describe(TypeBuilder<PowerInstancer>& t) {
  t.Field("trail", &PowerInstancer::trail)
      .Doc("the trail shown during the rope arm and the wings")
      .Field("dust", &PowerInstancer::dust)
      .Doc("the dust effect of a landing or a stomp")
      .Field("wing", &PowerInstancer::wing)
      .Doc("the wings, shown during a wing traversal")
      .Field("head_bomb", &PowerInstancer::head_bomb)
      .Doc("the bomb shown in place of the hero's head")
      .Field("mindControlFX", &PowerInstancer::mindControlFX)
      .Doc("template of the mind control effect on each target")
      .Field("hammer", &PowerInstancer::hammer)
      .Doc("the hammer held before it is thrown")
      .Field("shield", &PowerInstancer::shield)
      .Doc("the shield held before it is thrown")
      .Field("thunderFX", &PowerInstancer::thunderFX)
      .Doc("the thunder effect of the hammer throw")
      .Field("hulkParticles", &PowerInstancer::hulkParticles)
      .Doc("template of the particles of the hulk smash");
  DescribePowerOps(t);
}

void PowerInstancer::Fire(const PowerRow& row) {
  if (row.model && !row.model(*this)) return;
  PlayerController* hero = PlayerController::i.get();
  if (!hero) return;
  // A row's own hero step wins over its spawn data. SpawnPower dereferences `spawns`, so a row
  // without one must not reach it.
  if (row.hero) row.hero(*hero);
  else if (row.spawns) hero->SpawnPower(row);
}

void PowerInstancer::Fire(std::string_view operation) {
  if (const PowerRow* row = FindPowerRow(operation)) Fire(*row);
}

bool PowerInstancer::Active(const Ref<SceneObject>& x, float seg) {
  if (!x) return false;
  x->SetActive(true);
  // Two calls 1 s apart with `seg` 2 hide `x` 1 s into the second showing.
  StartRoutine(HideAfter(x, seg));
  return true;
}

Routine PowerInstancer::HideAfter(Ref<SceneObject> x, float seg) {
  co_await WaitSeconds(seg);
  if (x) x->SetActive(false);
}
