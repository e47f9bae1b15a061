#include "game/level/Rewards.h"

#include "game/core/Int32.h"

engine::Ref<Rewards> Rewards::i;

void Rewards::Describe(engine::TypeBuilder<Rewards>& t) {
  t.Field("totalEnemies", &Rewards::totalEnemies);
  t.Field("totalInocents", &Rewards::totalInocents);
  t.Field("moneyPerInocent", &Rewards::moneyPerInocent);
  t.Field("moneyPerEnemy", &Rewards::moneyPerEnemy);
  t.Field("percentToUnlock", &Rewards::percentToUnlock);
}

void Rewards::Awake() {
  if (!i) i = this;
}

int Rewards::LevelMoney() const {
  return WrapAdd(WrapMul(totalInocents, moneyPerInocent), WrapMul(totalEnemies, moneyPerEnemy));
}
