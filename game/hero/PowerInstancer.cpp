#include "game/hero/PowerInstancer.h"

#include "game/hero/PlayerController.h"
#include "game/hero/PowerTable.h"

using namespace engine;

void PowerInstancer::Describe(TypeBuilder<PowerInstancer>& t) {
  t.Field("trail", &PowerInstancer::trail)
      .Field("dust", &PowerInstancer::dust)
      .Field("wing", &PowerInstancer::wing)
      .Field("head_bomb", &PowerInstancer::head_bomb)
      .Field("mindControlFX", &PowerInstancer::mindControlFX)
      .Field("hammer", &PowerInstancer::hammer)
      .Field("shield", &PowerInstancer::shield)
      .Field("thunderFX", &PowerInstancer::thunderFX)
      .Field("hulkParticles", &PowerInstancer::hulkParticles);
  DescribePowerOps(t);
}

void PowerInstancer::Fire(const PowerRow& row) {
  if (row.model && !row.model(*this)) return;
  PlayerController* hero = PlayerController::i.get();
  if (!hero) return;
  if (row.hero) row.hero(*hero);
  else if (row.spawns) hero->SpawnPower(row);
}

void PowerInstancer::Fire(std::string_view operation) {
  if (const PowerRow* row = FindPowerRow(operation)) Fire(*row);
}

bool PowerInstancer::Active(const Ref<SceneObject>& x, float seg) {
  if (!x) return false;
  x->SetActive(true);
  StartRoutine(HideAfter(x, seg));
  return true;
}

Routine PowerInstancer::HideAfter(Ref<SceneObject> x, float seg) {
  co_await WaitSeconds(seg);
  if (x) x->SetActive(false);
}
