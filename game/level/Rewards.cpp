#include "game/level/Rewards.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
  // Each product of two ints fits in 64 bits, and so does their sum.
  const int64_t money = int64_t{totalInocents} * moneyPerInocent + int64_t{totalEnemies} * moneyPerEnemy;
  return static_cast<int>(std::clamp<int64_t>(money, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
