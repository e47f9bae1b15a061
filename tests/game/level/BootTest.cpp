// Boot scene, progress holder, music object and rewards holder.
#include <gtest/gtest.h>

#include <limits>

#include "game/level/GameCtrl.h"
#include "game/level/MusicManager.h"
#include "game/level/Rewards.h"
#include "game/level/Splash.h"
#include "tests/game/level/LevelWorld.h"

using leveltest::LevelWorld;

namespace {

// Boots a small world from C++ scene builders and steps it in frames of 1/60 s to check start-up,
// the objects that outlive a scene and the money a level pays. The boot tests load scene 0, step
// until the active scene changes, then compare the scene, the stored entries and the design event.
// The delay given to LevelWorld picks the path: 0 makes the SDK ready at the start, 0.5 makes the
// boot behaviour wait for the notification. Singletons are reached through static handles, so each
// test builds its own world.
constexpr int kScenes = 7;

// Boot scene: a progress holder and the boot behaviour; every other scene is empty.
void MakeBuild(LevelWorld& lw) {
  // Scenes 1 to 6 keep an empty builder, so they load with no objects of their own but are still
  // counted in lw.builds.
  std::vector<LevelWorld::Builder> scenes(kScenes);
  scenes[0] = [](engine::World& w) {
    w.CreateObject("GameCtrl").AddComponent<GameCtrl>();
    w.CreateObject("Splash").AddComponent<Splash>();
  };
  lw.SetScenes(scenes);
}

Splash* FindSplash(engine::World& w) { return w.FindComponent<Splash>(); }

TEST(Boot, SdkReadyAtStartBootsAtOnceWithoutSubscribing) {
  LevelWorld lw(0);
  MakeBuild(lw);
  ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
  lw.Step();
  // With the SDK ready, the launch must take the direct path and leave no handler in the
  // notification list.
  EXPECT_EQ(lw.sdk->initialized.size(), 0u);
  EXPECT_TRUE(lw.HasDesignEvent("GameLaunched"));
  // A later disable unsubscribes nothing and harms nothing.
  FindSplash(*lw.world)->SetEnabled(false);
  // Taken after one frame has already run, so about 59 of the 60 frames of the wait remain.
  const double start = lw.world->time().time;
  // StepUntil gives -1 when the condition does not hold within 3600 frames, so a result of 0 or
  // more means the scene did change.
  const int frames = lw.StepUntil([&] { return lw.world->ActiveSceneIndex() != 0; });
  ASSERT_GE(frames, 0);
  // The wait is 1 s of game time after the first frame, and the load follows that frame.
  EXPECT_NEAR(lw.world->time().time - start, 1.0 - leveltest::kFrame, 1.5 * leveltest::kFrame);
  EXPECT_EQ(lw.world->ActiveSceneIndex(), 1);
}

TEST(Boot, OpensTheStoredSceneWhateverTheLevelCounter) {
  struct Case {
    const char* name;
    int storedScene;  // -1: no entry
    int storedLevel;
    int storedCash;
    int wantScene, wantLevel, wantCash;
  };
  // Scene 99 lies outside the 7 scenes and 0 is the boot scene itself: both open scene 1, yet
  // level 3 and cash 5 are kept. Level 12 with scene 2 shows that the scene is not worked out from
  // the level.
  const Case cases[] = {
      {"first launch", -1, -1, -1, 1, 1, 0},      {"stored scene 5", 5, 2, 40, 5, 2, 40},
      {"after wrapping", 2, 12, 900, 2, 12, 900}, {"scene not in this build", 99, 3, 5, 1, 3, 5},
      {"boot scene stored", 0, 3, 5, 1, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw(0);
    // The entries must be in the store before scene 0 loads, because progress is read during the
    // boot. A value of -1 writes no entry, which leaves the defaults to show.
    if (c.storedScene >= 0) lw.store->SetInt("latestSceneIDPlayed", c.storedScene);
    if (c.storedLevel >= 0) lw.store->SetInt("levelCount", c.storedLevel);
    if (c.storedCash >= 0) lw.store->SetInt("cash", c.storedCash);
    MakeBuild(lw);
    ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
    ASSERT_GE(lw.StepUntil([&] { return lw.world->ActiveSceneIndex() != 0; }), 0);
    EXPECT_EQ(lw.world->ActiveSceneIndex(), c.wantScene);
    ASSERT_TRUE(GameCtrl::Instance);
    EXPECT_EQ(GameCtrl::Instance->levelCount, c.wantLevel);
    EXPECT_EQ(GameCtrl::Instance->cash, c.wantCash);
    EXPECT_EQ(lw.builds[0], 1);  // the boot scene is never built again
  }
}

TEST(Boot, WaitsForTheSdkNotificationWhenItIsNotReady) {
  LevelWorld lw(0.5f);
  MakeBuild(lw);
  ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
  lw.Step();
  EXPECT_EQ(lw.sdk->initialized.size(), 1u);
  EXPECT_FALSE(lw.HasDesignEvent("GameLaunched"));
  ASSERT_GE(lw.StepUntil([&] { return lw.sdk->IsInitialized(); }), 0);
  EXPECT_TRUE(lw.HasDesignEvent("GameLaunched"));
  EXPECT_EQ(lw.world->ActiveSceneIndex(), 0);
  // The 1 s wait counts from the notification. Counted from the load, it would end about 0.5 s
  // after this moment, far outside the tolerance of 1.5 frames (0.025 s).
  const double readyAt = lw.world->time().time;
  ASSERT_GE(lw.StepUntil([&] { return lw.world->ActiveSceneIndex() != 0; }), 0);
  EXPECT_NEAR(lw.world->time().time - readyAt, 1.0, 1.5 * leveltest::kFrame);
  EXPECT_EQ(lw.world->ActiveSceneIndex(), 1);
}

TEST(Boot, DisabledBootBehaviourIgnoresALateNotification) {
  LevelWorld lw(0.5f);
  MakeBuild(lw);
  ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
  lw.Step();
  ASSERT_EQ(lw.sdk->initialized.size(), 1u);
  FindSplash(*lw.world)->SetEnabled(false);
  EXPECT_EQ(lw.sdk->initialized.size(), 0u);
  // 180 frames are 3 s, well past the 0.5 s delay plus the 1 s wait, so still being in scene 0
  // means the boot never began.
  lw.Step(3 * 60);
  EXPECT_TRUE(lw.sdk->IsInitialized());
  EXPECT_FALSE(lw.HasDesignEvent("GameLaunched"));
  EXPECT_EQ(lw.world->ActiveSceneIndex(), 0);
  EXPECT_EQ(lw.builds[1], 0);
}

// GameCtrl and MusicManager: the first survives scene loads, a later one removes itself.
template <class T>
void CheckLongLivedSingleton(T* (*registered)()) {
  LevelWorld lw(0);
  std::vector<LevelWorld::Builder> scenes(2);
  // The two objects have different names so that Find can tell which of them survived.
  scenes[0] = [](engine::World& w) { w.CreateObject("first").AddComponent<T>(); };
  scenes[1] = [](engine::World& w) { w.CreateObject("second").AddComponent<T>(); };
  lw.SetScenes(scenes);
  ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
  T* first = registered();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject().keptAcrossLoads());
  // LoadScene only asks for the change, unlike LoadSceneNow. The frames that follow carry it out
  // and let the duplicate disappear.
  lw.world->LoadScene(1);
  lw.Step(2);
  EXPECT_EQ(registered(), first);
  EXPECT_EQ(lw.world->Find("first"), &first->gameObject());
  EXPECT_EQ(lw.world->Find("second"), nullptr);
  EXPECT_EQ(lw.world->FindComponents<T>().size(), 1u);
}

TEST(LongLivedSingletons, DuplicateRemovesItselfAndTheFirstKeepsItsValues) {
  CheckLongLivedSingleton<MusicManager>(&MusicManager::Registered);
  // The unary plus turns the lambda without captures into a plain function pointer, the type of
  // the parameter.
  CheckLongLivedSingleton<GameCtrl>(+[] { return GameCtrl::Instance.get(); });

  LevelWorld lw(0);
  auto& first = lw.world->CreateObject("a").AddComponent<GameCtrl>();
  first.cash = 70;
  first.levelCount = 4;
  auto& second = lw.world->CreateObject("b").AddComponent<GameCtrl>();
  // The duplicate still exists until the next Step, so this write is valid, but the reference must
  // not be used after it. Had the duplicate taken over the handle, cash would read 1 instead of
  // 70.
  second.cash = 1;
  lw.Step();
  EXPECT_EQ(GameCtrl::Instance.get(), &first);
  EXPECT_EQ(GameCtrl::Instance->cash, 70);
  EXPECT_EQ(GameCtrl::Instance->levelCount, 4);
  EXPECT_EQ(lw.world->Find("b"), nullptr);
}

TEST(Progress, SaveWritesTheThreeEntriesAndInitReadsThemBack) {
  LevelWorld lw(0);
  auto& ctrl = lw.world->CreateObject("GameCtrl").AddComponent<GameCtrl>();
  ctrl.InitGameData();  // empty store: the defaults
  EXPECT_EQ(ctrl.GetLevelCountNumber(), 1);
  EXPECT_EQ(ctrl.GetCash(), 0);
  EXPECT_EQ(ctrl.GetLatestScenePlayed(), 1);
  EXPECT_FALSE(lw.store->HasKey("cash"));  // reading stores nothing
  ctrl.SetCash(1250);
  ctrl.SetLevelCountNumber(8);
  ctrl.SetLatestScenePlayed(3);
  ctrl.SaveCurrentState();
  // The fallback of -1 tells a missing entry from a stored value.
  EXPECT_EQ(lw.store->GetInt("cash", -1), 1250);
  EXPECT_EQ(lw.store->GetInt("levelCount", -1), 8);
  EXPECT_EQ(lw.store->GetInt("latestSceneIDPlayed", -1), 3);
  // Clearing the fields first proves that InitGameData takes the values from the store and does
  // not just leave the old ones.
  ctrl.cash = ctrl.levelCount = ctrl.latestSceneIDPlayed = 0;
  ctrl.InitGameData();
  EXPECT_EQ(ctrl.cash, 1250);
  EXPECT_EQ(ctrl.levelCount, 8);
  EXPECT_EQ(ctrl.latestSceneIDPlayed, 3);
}

TEST(RewardsHolder, RegistersPerSceneAndPaysTheLevelMoney) {
  LevelWorld lw(0);
  std::vector<LevelWorld::Builder> scenes(2);
  scenes[0] = [](engine::World& w) {
    w.CreateObject("r0").AddComponent<Rewards>();
    // A second holder in the same scene must not replace the first, so the handle still names r0.
    w.CreateObject("r0b").AddComponent<Rewards>();
  };
  scenes[1] = [](engine::World& w) { w.CreateObject("r1").AddComponent<Rewards>(); };
  lw.SetScenes(scenes);
  ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
  ASSERT_TRUE(Rewards::i);
  EXPECT_EQ(Rewards::i->gameObject().name(), "r0");
  lw.world->LoadScene(1);
  lw.Step();
  ASSERT_TRUE(Rewards::i);
  // Unlike GameCtrl, this holder goes away with its scene, which frees the handle for r1.
  EXPECT_EQ(Rewards::i->gameObject().name(), "r1");

  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int inocents, perInocent, enemies, perEnemy, want;
  };
  // Each kind is count times money, then the two are added: 3 x 25 + 4 x 10 = 115. Beyond the
  // range the result wraps: the maximum plus 1 gives the minimum, and the minimum minus 1 gives
  // the maximum.
  const Case cases[] = {
      {3, 25, 4, 10, 115},   {0, 25, 0, 10, 0},
      {2, -5, 1, 3, -7},     {kMax, 2, 0, 0, -2},  // 32-bit arithmetic wraps, as stored money always has
      {kMax, 1, 1, 1, kMin}, {kMin, 1, -1, 1, kMax},
  };
  Rewards& r = *Rewards::i;
  for (const Case& c : cases) {
    r.totalInocents = c.inocents;
    r.moneyPerInocent = c.perInocent;
    r.totalEnemies = c.enemies;
    r.moneyPerEnemy = c.perEnemy;
    EXPECT_EQ(r.LevelMoney(), c.want) << c.inocents << "x" << c.perInocent << " + " << c.enemies << "x" << c.perEnemy;
  }
}

}  // namespace
