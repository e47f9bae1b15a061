// The first level run by the hero: the headless player chooses, the hero runs the path,
// opens each stop once, jumps, dances and wins, or dies as a ragdoll and the lose screen shows.
#include <gtest/gtest.h>
#include "tests/support/GameRegistry.h"
#include "tests/support/RunLines.h"

#include <memory>
#include <set>
#include <sstream>

#include "app/Player.h"
#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kMaxFrames = 60L * 60 * 3;
constexpr int kLevel01 = 1;

engine::TypeRegistry& HeroTypes() { return testsupport::GameRegistry(); }

// What the hero did in one attempt at the first level, watched after every frame.
struct HeroLog {
  std::set<int> stopsOpened;  // director stop numbers seen open
  int stopOpenings = 0;       // frames in which a stop went from closed to open
  int winCalls = 0;           // frames in which winGame went from false to true
  bool jumped = false;
  bool ranAsHero = false;  // the level's hero is a PlayerController that moved
  bool won = false, dead = false, loseShown = false, ragdoll = false;
  std::string danced;  // the state requested at the win
  float reachedZ = 0;
};

struct HeroLevelRun {
  HeroLevelRun() {
    std::vector<std::string> errors;
    content = engine::Content::Open(std::string(FF_SOURCE_DIR) + "/content", HeroTypes(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    world = std::make_unique<engine::World>(HeroTypes(), 1);
    world->AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.1f);
    content->Install(*world);
    EXPECT_EQ(world->LoadSceneNow(0), "");
  }
  ~HeroLevelRun() { world->Quit(); }

  // Plays one level with `policy` and watches the hero of scene 1 until the player leaves it.
  HeroLog Play(Player::Policy policy) {
    std::ostringstream out;
    Player player(policy, 1, 1, out);
    HeroLog log;
    bool wasOpen = false, wasWon = false;
    for (long f = 0; f < kMaxFrames && !player.done(); ++f) {
      world->Step(kFrame);
      player.Tick(*world);
      if (world->ActiveSceneIndex() != kLevel01) continue;
      PlayerController* hero = PlayerController::i.get();
      Gameplay* g = Gameplay::i.get();
      if (!hero || !g) continue;
      const bool open = g->timeStopOpen();
      if (open && !wasOpen) {
        ++log.stopOpenings;
        log.stopsOpened.insert(g->currentStop());
      }
      wasOpen = open;
      if (g->winGame && !wasWon) ++log.winCalls;
      wasWon = g->winGame;
      engine::Animator* anim = hero->anim.get();
      if (anim && anim->IsName("jump")) log.jumped = true;
      const float z = hero->transform().position().z;
      if (z > 1) log.ranAsHero = true;
      log.reachedZ = std::max(log.reachedZ, z);
      log.won = log.won || hero->win;
      log.dead = log.dead || hero->dead;
      if (hero->win && anim && log.danced.empty()) log.danced = anim->currentStateName();
      log.loseShown = log.loseShown || (g->lose && g->lose->activeSelf());
      if (hero->dead)
        for (const auto& c : hero->ragdoll)
          if (c && !c->gameObject().CompareTag("Player") && c->enabled()) log.ragdoll = true;
    }
    EXPECT_TRUE(player.done()) << out.str();
    output = out.str();
    return log;
  }

  std::unique_ptr<engine::Content> content;
  std::unique_ptr<engine::World> world;
  std::string output;
};

}  // namespace

TEST(HeroLevel, CorrectChoicesRunThePathAndWin) {
  HeroLevelRun run;
  const HeroLog log = run.Play(Player::Policy::Correct);
  EXPECT_EQ(testsupport::Outcomes(run.output), "level 1 scene 1 won\n");
  EXPECT_TRUE(log.ranAsHero);
  EXPECT_EQ(log.stopOpenings, 3);
  EXPECT_EQ(log.stopsOpened, (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(log.jumped);
  EXPECT_TRUE(log.won);
  EXPECT_FALSE(log.dead);
  EXPECT_EQ(log.winCalls, 1);
  EXPECT_GT(log.reachedZ, 45.4f);
  EXPECT_EQ(log.danced.rfind("dance", 0), 0u) << log.danced;
}

TEST(HeroLevel, WrongChoiceKillsTheHeroAndShowsTheLoseScreen) {
  HeroLevelRun run;
  const HeroLog log = run.Play(Player::Policy::Wrong);
  EXPECT_EQ(testsupport::Outcomes(run.output), "level 1 scene 1 lost\n");
  EXPECT_EQ(log.stopOpenings, 1);
  EXPECT_TRUE(log.dead);
  EXPECT_TRUE(log.ragdoll);
  EXPECT_TRUE(log.loseShown);
  EXPECT_FALSE(log.won);
  EXPECT_LT(log.reachedZ, 12.6f) << "the hero never ran past the first stop";
}

TEST(HeroLevel, EveryLevelIsRunByOneHero) {
  HeroLevelRun run;
  for (int scene = kLevel01; scene < run.world->SceneCount(); ++scene) {
    ASSERT_EQ(run.world->LoadSceneNow(scene), "");
    EXPECT_EQ(run.world->FindComponents<PlayerController>().size(), 1u) << "scene " << scene;
  }
}
