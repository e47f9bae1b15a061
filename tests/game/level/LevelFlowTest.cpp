// Level set-up, win and loss, moving on to the next level and restarting.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameCtrl.h"
#include "tests/game/level/LevelTestBase.h"

using namespace leveltest;

namespace {

// Takes the level director through set-up, win, loss, the next level and a restart. Load builds
// the scenes and runs one frame so that set-up is done; the tests then call the director, step,
// and read the HUD, the store, GameCtrl and the counts in Fake(). Every build of a level assigns g
// again, so after a scene change it names the new director. After lw.Reset, g is stale until the
// next build.
class LevelFlow : public LevelTest {
 protected:
  engine::Vec2 Anchored(engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->anchoredPosition; }
};

TEST_F(LevelFlow, SetUpPlacesTheHudAndReportsTheLevelStart) {
  kit.ThreeStops();
  kit.options.seconds = 3.5f;
  Load();
  // The level text is written during set-up, so the new counter shows only once Restart has built
  // the scene again.
  GameCtrl::Instance->levelCount = 7;
  g->Restart();
  lw.Step(2);
  EXPECT_EQ(g->level->text, "LEVEL 7");
  EXPECT_EQ(Anchored(*g->progressBar), engine::Vec2(0, -200));
  EXPECT_EQ(Anchored(g->level->gameObject()), engine::Vec2(0, -140));
  EXPECT_FLOAT_EQ(g->countDown->maxValue(), 3.5f);
  EXPECT_FLOAT_EQ(g->countDown->value(), 3.5f);
  EXPECT_FLOAT_EQ(g->countdown(), 3.5f);
  EXPECT_EQ(g->currentStop(), 1);
  EXPECT_EQ(Fake().levelStarts, 2);  // once per load
  // One "UILeftTop" copy beside the win screen, at the origin.
  engine::Transform& screens = *g->win->transform().parent();
  // Copies are counted instead of looked up by name, so a second copy fails the test.
  int copies = 0;
  for (engine::Transform* child : screens.children())
    if (child->gameObject().name() == "UILeftTop") {
      ++copies;
      EXPECT_EQ(Anchored(child->gameObject()), engine::Vec2(0, 0));
    }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(Gameplay::i.get(), g);
}

TEST_F(LevelFlow, UnlockProgressIsSetUpOnlyWithAnAnalyticsReporter) {
  struct Case {
    bool reporter;
    int idLevel;
    float stored;  // < 0: no entry
    float want;    // < 0: still no entry
  };
  // Level 2 keeps a stored value and writes 1 only when there is none; levels 1 and 9 write 1 over
  // whatever is stored. Without a reporter the store is left as it was.
  const Case cases[] = {
      {true, 2, -1, 1},    {true, 2, 0.4f, 0.4f},  {true, 1, 0.4f, 1},
      {true, 9, 0.25f, 1}, {false, 1, 0.4f, 0.4f}, {false, 2, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "reporter " << c.reporter << " level " << c.idLevel << " stored " << c.stored);
    // Reset makes a new store, so it must come before the entry is written. The records are
    // cleared because ThreeStops appends to them.
    lw.Reset();
    kit.records.clear();
    kit.ThreeStops();
    kit.options.idLevel = c.idLevel;
    if (c.stored >= 0) lw.store->SetFloat("chinaUnlock", c.stored);
    InstallFakes();
    // Load is not used here because it resets the fakes, which would turn analyticsExists back to
    // true before set-up runs.
    Fake().analyticsExists = c.reporter;
    kit.InstallTemplates(*lw.world);
    lw.SetScenes({{}, [this](engine::World& w) { g = &kit.Build(w); }});
    ASSERT_TRUE(lw.world->LoadSceneNow(1).empty());
    lw.Step();
    EXPECT_EQ(Fake().levelStarts, c.reporter ? 1 : 0);
    EXPECT_EQ(lw.store->HasKey("chinaUnlock"), c.want >= 0);
    if (c.want >= 0) {
      EXPECT_FLOAT_EQ(lw.store->GetFloat("chinaUnlock", -5), c.want);
    }
  }
}

TEST_F(LevelFlow, WinShowsTheWinScreenAndADeadHeroTheLoseScreenOnce) {
  kit.ThreeStops();
  Load();
  g->StartGame();
  EXPECT_TRUE(g->startGame);
  EXPECT_TRUE(g->level->gameObject().activeSelf());
  g->Win();
  EXPECT_TRUE(g->winGame);
  EXPECT_FALSE(g->level->gameObject().activeSelf());
  EXPECT_TRUE(g->win->activeSelf());
  EXPECT_FALSE(g->progressBar->activeSelf());
  EXPECT_EQ(Fake().levelCompletes, 1);

  // Starts again with a level that is not won. Load also resets the fakes, so levelFails counts
  // from 0.
  lw.Reset();
  Load();
  lw.Step(10);
  EXPECT_FALSE(g->lose->activeSelf());
  Fake().heroDead = true;
  // The hero stays dead for ten frames, yet the failure must be reported once and not once per
  // frame.
  lw.Step(10);
  EXPECT_TRUE(g->lose->activeSelf());
  EXPECT_EQ(Fake().levelFails, 1);
  Fake().heroExists = false;  // a dead hero who is gone shows nothing more
  // Hidden by hand so that a second showing would be noticed.
  g->lose->SetActive(false);
  lw.Step(2);
  EXPECT_FALSE(g->lose->activeSelf());
}

TEST_F(LevelFlow, NextSceneStoresProgressBeforeTheNextSceneStartsAndWrapsToTwo) {
  struct Case {
    int scenes, from, want;
  };
  // The next scene is the current one plus 1, and past the last it goes back to 2, so scene 2 of 3
  // leads to itself. With two scenes there is no index 2, and scene 1 is loaded again.
  const Case cases[] = {{4, 1, 2}, {4, 2, 3}, {4, 3, 2}, {3, 2, 2}, {2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scene " << c.from << " of " << c.scenes);
    lw.Reset();
    kit.records.clear();
    kit.ThreeStops();
    Load(c.scenes, c.from);
    GameCtrl::Instance->cash = 300;
    GameCtrl::Instance->levelCount = 5;
    int seenScene = -1, seenLevel = -1, seenCash = -1;
    // Replaces the builder of the target scene after Load. It runs while that scene is being made,
    // so it sees what the store holds before the new level starts: level 6, up from 5.
    lw.builders[static_cast<size_t>(c.want)] = [&](engine::World& w) {
      seenScene = lw.store->GetInt("latestSceneIDPlayed", -1);
      seenLevel = lw.store->GetInt("levelCount", -1);
      seenCash = lw.store->GetInt("cash", -1);
      g = &kit.Build(w);
    };
    g->NextScene();
    EXPECT_EQ(lw.world->ActiveSceneIndex(), c.from);  // the change waits for the frame's end
    lw.Step();
    EXPECT_EQ(lw.world->ActiveSceneIndex(), c.want);
    EXPECT_EQ(seenScene, c.want);
    EXPECT_EQ(seenLevel, 6);
    EXPECT_EQ(seenCash, 300);
    EXPECT_EQ(GameCtrl::Instance->levelCount, 6);
    EXPECT_EQ(GameCtrl::Instance->latestSceneIDPlayed, c.want);
  }
}

TEST_F(LevelFlow, RestartReloadsTheSceneAndStoresNothing) {
  kit.ThreeStops();
  Load();
  GameCtrl::Instance->cash = 90;
  g->StartGame();
  g->ActiveTimeStop();
  g->Options(2);
  // The Ref turns false once its director is destroyed; a raw pointer could not show that.
  engine::Ref<Gameplay> before = g;
  g->Restart();
  // The reload happens at the end of the first frame, and the second lets the new director set
  // itself up.
  lw.Step(2);
  EXPECT_FALSE(before);
  ASSERT_TRUE(Gameplay::i);
  EXPECT_EQ(Gameplay::i.get(), g);
  EXPECT_EQ(lw.builds[1], 2);
  EXPECT_FALSE(g->gameOver);  // a fresh director
  EXPECT_EQ(g->currentStop(), 1);
  EXPECT_EQ(GameCtrl::Instance->cash, 90);
  // The cash of 90 lives on in GameCtrl, which survives the reload, and not in the store.
  EXPECT_FALSE(lw.store->HasKey("cash"));
  EXPECT_FALSE(lw.store->HasKey("levelCount"));
  EXPECT_FALSE(lw.store->HasKey("latestSceneIDPlayed"));
}

}  // namespace
