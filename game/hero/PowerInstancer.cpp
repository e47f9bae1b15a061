#include "game/hero/PowerInstancer.h"

#include "game/hero/PlayerController.h"

void PowerInstancer::Describe(engine::TypeBuilder<PowerInstancer>& t) {
  t.Field("trail", &PowerInstancer::trail)
      .Field("dust", &PowerInstancer::dust)
      .Field("wing", &PowerInstancer::wing)
      .Field("head_bomb", &PowerInstancer::head_bomb)
      .Field("mindControlFX", &PowerInstancer::mindControlFX)
      .Field("hammer", &PowerInstancer::hammer)
      .Field("shield", &PowerInstancer::shield)
      .Field("thunderFX", &PowerInstancer::thunderFX)
      .Field("hulkParticles", &PowerInstancer::hulkParticles);
  t.Op("IdPathIncrement", &PowerInstancer::IdPathIncrement).Op("Hulk", &PowerInstancer::Hulk);
}

void PowerInstancer::IdPathIncrement() {
  if (PlayerController* hero = PlayerController::i.get()) hero->idPath += 1;
}

void PowerInstancer::Hulk() {
  if (PlayerController* hero = PlayerController::i.get()) hero->SwitchHulk();
}
