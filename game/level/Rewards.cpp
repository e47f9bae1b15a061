/*
 * Describes a level's reward settings and works out its payout from them.
 */
#include "game/level/Rewards.h"

#include "game/core/Int32.h"

engine::Ref<Rewards> Rewards::i;

void Rewards::Describe(engine::TypeBuilder<Rewards>& t) {
  t.Field("totalEnemies", &Rewards::totalEnemies).Range(0, 999);
  t.Field("totalInocents", &Rewards::totalInocents).Range(0, 999);
  t.Field("moneyPerInocent", &Rewards::moneyPerInocent).Range(0, 100000);
  t.Field("moneyPerEnemy", &Rewards::moneyPerEnemy).Range(0, 100000);
  t.Field("percentToUnlock", &Rewards::percentToUnlock).Range(0, 1);
}

void Rewards::Awake() {
  if (!i) i = this;
}

// Two hostages at 50 and three enemies at 20 pay 160. At the upper limits in Describe the sum is
// 199800000, well within int.
int Rewards::LevelMoney() const {
  return WrapAdd(WrapMul(totalInocents, moneyPerInocent), WrapMul(totalEnemies, moneyPerEnemy));
}
