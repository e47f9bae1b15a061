#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

// A level's reward settings (all level data); the win screen reads them.
class Rewards : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Rewards>& t);

  static engine::Ref<Rewards> i;  // the live rewards holder of the current scene
  int totalEnemies = 0;
  int totalInocents = 0;
  int moneyPerInocent = 0;
  int moneyPerEnemy = 0;
  float percentToUnlock = 0;  // share (0 to 1) of the unlock bar one won level removes

  // Registers itself when no live holder is registered.
  void Awake() override;
  // totalInocents * moneyPerInocent + totalEnemies * moneyPerEnemy, held to the int range
  // rather than overflowing.
  int LevelMoney() const;
};
