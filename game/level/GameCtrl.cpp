/*
 * Holds the player's progress in memory and moves it to and from the world's key-value store.
 * InitGameData fills the fields from the store and SaveCurrentState writes them back; changes made
 * in between stay in memory until a save. When the world has no store, both log an error and leave
 * the fields as they are.
 */
#include "game/level/GameCtrl.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/KeyValueStore.h"
#include "game/core/LongLived.h"
#include "game/core/SceneContract.h"

engine::Ref<GameCtrl> GameCtrl::Instance;

namespace {
constexpr int kDefaultLevelCount = 1;
constexpr int kDefaultCash = 0;
constexpr int kDefaultLatestScene = contract::scene::FirstLevel;

engine::KeyValueStore* Store(GameCtrl& self) {
  auto* store = self.world().GetSubsystem<engine::KeyValueStore>();
  if (!store) engine::LogError("GameCtrl '" + self.gameObject().name() + "': no key-value store in this world");
  return store;
}
}  // namespace

void GameCtrl::Describe(engine::TypeBuilder<GameCtrl>& t) {
  t.Field("latestSceneIDPlayed", &GameCtrl::latestSceneIDPlayed)
      .Doc("build index of the level the boot scene opens; the save overrides it");
  t.Field("cash", &GameCtrl::cash).Doc("the player's money; the save overrides it");
  t.Field("levelCount", &GameCtrl::levelCount).Doc("the level number shown, from 1; the save overrides it");
  t.Op("InitGameData", &GameCtrl::InitGameData);
  t.Op("SaveCurrentState", &GameCtrl::SaveCurrentState);
}

void GameCtrl::Awake() { RegisterLongLived(Instance, *this); }

void GameCtrl::InitGameData() {
  auto* store = Store(*this);
  if (!store) return;
  levelCount = store->GetInt(contract::key::LevelCount, kDefaultLevelCount);
  // A stored 0 or -3 is reported and becomes 1. Cash and the scene index below are taken as
  // stored, with no range check.
  if (levelCount < kDefaultLevelCount) {
    store->ReportBadEntry(contract::key::LevelCount,
                          "holds " + std::to_string(levelCount) + ", not a level number (from 1)");
    levelCount = kDefaultLevelCount;
  }
  cash = store->GetInt(contract::key::Cash, kDefaultCash);
  latestSceneIDPlayed = store->GetInt(contract::key::LatestSceneIDPlayed, kDefaultLatestScene);
}

void GameCtrl::SaveCurrentState() {
  auto* store = Store(*this);
  if (!store) return;
  // Money keeps its 32-bit wrap; a level number does not go below 1.
  if (levelCount < kDefaultLevelCount) levelCount = kDefaultLevelCount;
  // The three values belong together: a new scene index with an old level number would resume the
  // wrong level label. After a failed write the fields keep their new values, so a later save
  // tries them again.
  const bool ok = store->WriteBatch([this](engine::KeyValueStore& s) {
    s.SetInt(contract::key::Cash, cash);
    s.SetInt(contract::key::LevelCount, levelCount);
    s.SetInt(contract::key::LatestSceneIDPlayed, latestSceneIDPlayed);
  });
  if (!ok) engine::LogError("GameCtrl: progress not saved; the stored progress keeps its previous values");
}
