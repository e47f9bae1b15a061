#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

// The player's progress for the whole run: lives from the boot scene on, survives scene loads.
class GameCtrl : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<GameCtrl>& t);

  static engine::Ref<GameCtrl> Instance;  // the one progress holder
  int latestSceneIDPlayed = 1;            // build index the boot scene opens
  int cash = 0;
  // Counted over the whole game; keeps growing after the scenes wrap, and never shown or stored
  // below 1: past 2147483647 it starts again at 1.
  int levelCount = 1;

  // A later duplicate removes its own object; the first registers and survives loads.
  void Awake() override;
  // Reads levelCount, cash and latestSceneIDPlayed from the store, with their defaults; a stored
  // level below 1 is reported as a bad entry and read as 1.
  void InitGameData();
  // Writes cash, levelCount and latestSceneIDPlayed in one store batch: all or none. A level
  // below 1 (the counter wrapped) becomes 1 first.
  void SaveCurrentState();

  void SetCash(int newValue) { cash = newValue; }
  void SetLevelCountNumber(int newValue) { levelCount = newValue; }
  void SetLatestScenePlayed(int newValue) { latestSceneIDPlayed = newValue; }
  int GetCash() const { return cash; }
  int GetLevelCountNumber() const { return levelCount; }
  int GetLatestScenePlayed() const { return latestSceneIDPlayed; }
};
