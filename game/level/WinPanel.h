#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

// The win screen: pops its banner in, shows the level's hostage and enemy counts and money,
// pays the level money into the cash, drains the next world's unlock bar and finally pops in
// the button that continues.
class WinPanel : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<WinPanel>& t);

  // --- level data
  engine::Ref<engine::SceneObject> win;        // banner, pops to 0.7
  engine::Ref<engine::SceneObject> newWorld;   // next-world panel, pops as the bar drains
  engine::Ref<engine::SceneObject> hostages;   // hostage row; destroyed without hostages
  engine::Ref<engine::SceneObject> enemies;    // enemy row; destroyed without enemies
  engine::Ref<engine::SceneObject> next;       // continue button, pops last to 0.6
  engine::Ref<engine::SceneObject> btnUnlock;  // its image's fill is the unlock bar
  engine::Ref<engine::Text> iCount;
  engine::Ref<engine::Text> iMoney;
  engine::Ref<engine::Text> eCount;
  engine::Ref<engine::Text> eMoney;

  static constexpr float kStep = 0.5f;      // game seconds between reveal steps
  static constexpr float kCashWait = 1.0f;  // after the cash count, before the button
  static constexpr float kMoneyTween = 0.5f;
  static constexpr float kPopSeconds = 1.0f;
  static constexpr float kBannerScale = 0.7f;
  static constexpr float kNextScale = 0.6f;
  static constexpr float kDrainPerSecond = 0.05f;

  // Hides every part, lowers the stored unlock value and starts the reveal.
  void Start() override;
  // Drains the unlock bar toward the stored value once the reveal has begun.
  void LateUpdate() override;

  // Cancels g's tweens and pops its scale to `scale` with an elastic ease.
  static void ElasticFX(engine::SceneObject& g, float scale);

  float shownUnlock() const { return un; }
  bool revealing() const { return revelation; }
  // Whether the reveal has reached the cash count (with or without a cash label to count).
  bool cashCounted() const { return cashCounted_; }

 private:
  engine::Routine Reveal();
  void CountUp(engine::Text* label, int money);
  // Counts a row's money up into its label and pops the row in; false when either is gone.
  bool PayRow(const engine::Ref<engine::Text>& money, const char* moneyField, int amount,
              const engine::Ref<engine::SceneObject>& row, const char* rowField);
  void CountCash();
  template <class T>
  T* Need(const engine::Ref<T>& ref, const char* field);
  void SetBar(float fill);

  float un = 0;
  float stored_ = 0;  // what the save holds once the panel has lowered it: the bar drains to it
  bool revelation = false;
  bool cashCounted_ = false;
};
