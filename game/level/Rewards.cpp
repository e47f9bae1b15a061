/*
 * Publishes a level's reward numbers as ranged fields and turns head counts and rates into one
 * cash sum.
 */
#include "game/level/Rewards.h"

#include "game/core/Int32.h"

engine::Ref<Rewards> Rewards::i;

void Rewards::Describe(engine::TypeBuilder<Rewards>& t) {
  t.Field("totalEnemies", &Rewards::totalEnemies).Doc("enemies of the level counted on the win screen").Range(0, 999);
  t.Field("totalInocents", &Rewards::totalInocents)
      .Doc("hostages of the level counted on the win screen")
      .Range(0, 999);
  t.Field("moneyPerInocent", &Rewards::moneyPerInocent).Doc("cash paid per freed hostage").Range(0, 100000);
  t.Field("moneyPerEnemy", &Rewards::moneyPerEnemy).Doc("cash paid per enemy").Range(0, 100000);
  t.Field("percentToUnlock", &Rewards::percentToUnlock)
      .Doc("share (0 to 1) of the unlock bar one won level fills")
      .Range(0, 1);
}

void Rewards::Awake() {
  // A holder that is still alive keeps the slot, so a second one in the same scene changes
  // nothing.
  if (!i) i = this;
}

int Rewards::LevelMoney() const {
  // For example, 2 hostages at 50 and 3 enemies at 10 give 100 + 30 = 130.
  return WrapAdd(WrapMul(totalInocents, moneyPerInocent), WrapMul(totalEnemies, moneyPerEnemy));
}
