// The hostage and prop levels played headless: hostages freed, following and dancing at the
// win; wrong options punished by the props as authored, seen in the run log.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/characters/InocentController.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"
#include "game/level/Rewards.h"
#include "game/props/BricksController.h"
#include "tests/support/GameRegistry.h"

namespace {

// Each step of the world advances by this fixed amount, so a frame difference in the run log
// converts straight to time: 60 frames are one second.
constexpr float kFrame = 1.0f / 60.0f;
// 90 seconds at 60 frames a second, 5400 steps in all. The boot scene's frames count too, and a
// level that has not ended by then fails in Play.
constexpr long kMaxFrames = 60L * 90;
// Has to stay above the five seconds that loose bricks last, or the wall test would count them
// before they are removed.
constexpr double kAftermath = 5.5;  // game seconds watched after the level ends

const char* const kHostageLevels[] = {"level08", "level09", "level10"};
const char* const kWallLevels[] = {"level08", "level09"};

// Gives -1 for an unknown name. LevelRun demands an index above 0, which refuses both that and the
// boot scene.
int SceneIndex(const engine::World& world, const std::string& name) {
  const auto& names = world.sceneNames();
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Found again by name on every frame, so two hostages of one scene must not share a name. tiedAt
// is set once at first sight, while endAt is overwritten for as long as the hostage is found.
struct Hostage {
  std::string name;
  engine::Vec3 tiedAt;
  engine::Vec3 endAt;
  bool danced = false;
};

// One level, opened by the boot scene from a store that says it was the last one reached.
struct LevelRun {
  // The subsystems go in before the content is installed and the boot scene is loaded. The stream
  // after EXPECT_TRUE is evaluated only on failure, so errors.front() is never reached with an
  // empty list.
  explicit LevelRun(const std::string& scene) {
    std::vector<std::string> errors;
    content = engine::Content::Open(std::string(FF_SOURCE_DIR) + "/content", testsupport::GameRegistry(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    world = std::make_unique<engine::World>(testsupport::GameRegistry(), 1);
    auto& store = world->AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.1f);
    content->Install(*world);
    index = SceneIndex(*world, scene);
    EXPECT_GT(index, 0) << scene << " is not in the build";
    // Must be written before scene 0 loads, because the boot scene picks the level from it.
    store.SetInt("latestSceneIDPlayed", index);
    EXPECT_EQ(world->LoadSceneNow(0), "");
  }
  // Quits while both the world and its content are still alive; the members are destroyed only
  // after this body.
  ~LevelRun() { world->Quit(); }

  // Taps option `choices[k]` (an idToma) at stop k+1, or plays by `policy` when `choices` is
  // empty; stops `kAftermath` seconds after the level is won or lost.
  void Play(const std::vector<int>& choices, Player::Policy policy = Player::Policy::Correct) {
    std::ostringstream out;
    // Ticked only when choices is empty, so policy has no effect on a run with listed choices.
    Player player(policy, 1, 1, out);
    // The number of the last stop answered, which is also the index of the next choice. With {2,
    // 2}, stop 1 taps choices[0] and sets this to 1, so nothing more is tapped until stop 2 opens
    // and takes choices[1]. Stops beyond the list are left unanswered.
    int tapped = 0;
    double endedAt = -1, openedAt = -1;
    for (long f = 0; f < kMaxFrames; ++f) {
      world->Step(kFrame);
      Gameplay* g = Gameplay::i.get();
      if (world->ActiveSceneIndex() != index || !g) continue;
      // Runs after the end as well, since the dancing at the win is seen only then.
      Watch();
      if (endedAt >= 0) {
        // Nobody taps continue or retry: the scene stays to be watched.
      } else if (choices.empty()) {
        player.Tick(*world);
      } else if (g->timeStopOpen() && tapped < g->currentStop()) {
        // The half second before a tap is measured in unscaled time, so a changed time scale does
        // not stretch it. The aftermath below uses scaled game time.
        if (openedAt < 0) openedAt = world->time().unscaledTime;
        if (world->time().unscaledTime - openedAt > 0.5 && tapped < static_cast<int>(choices.size())) {
          Tap(*g, choices[static_cast<size_t>(tapped)]);
          // Advances even if Tap found no button, so a missing option is reported once and not on
          // every later frame.
          tapped = g->currentStop();
          openedAt = -1;
        }
      }
      const bool ended = g->winGame || (g->lose && g->lose->activeSelf());
      // Only the first ending counts: won and lost are fixed here, and a win takes precedence if
      // both show in the same frame.
      if (ended && endedAt < 0) {
        endedAt = world->time().time;
        won = g->winGame;
        lost = !won;
      }
      if (endedAt >= 0 && world->time().time - endedAt >= kAftermath) break;
    }
    EXPECT_TRUE(won || lost) << "the level never ended";
  }

  // Goes through the UI input at the centre of the button's rectangle, as a finger would, instead
  // of calling the button. Options lacking a record or a button are passed over.
  void Tap(Gameplay& g, int toma) {
    for (const auto& option : g.optionButtons()) {
      if (!option.record || option.record->idToma != toma || !option.button) continue;
      auto* rect = option.button->GetComponent<engine::RectTransform>();
      engine::UiInput& input = engine::UiInput::Of(*world);
      input.Press(input.ScreenRect(*rect).center());
      return;
    }
    ADD_FAILURE() << "no button for option " << toma << " at stop " << g.currentStop();
  }

  // Polls the scene after each step. A hostage whose component is gone keeps the last position
  // seen and stays in the list.
  void Watch() {
    for (InocentController* c : world->FindComponents<InocentController>()) {
      auto it = std::find_if(hostages.begin(), hostages.end(),
                             [&](const Hostage& h) { return h.name == c->gameObject().name(); });
      if (it == hostages.end()) {
        hostages.push_back({c->gameObject().name(), c->transform().position(), {}, false});
        it = hostages.end() - 1;
      }
      it->endAt = c->transform().position();
      // Latched, so a later change of animation does not undo it. The rfind at position 0 is a
      // prefix test that accepts any state whose name starts with "dance".
      if (c->win && c->anim && c->anim->currentStateName().rfind("dance", 0) == 0) it->danced = true;
    }
    if (Rewards::i) totalInocents = Rewards::i->totalInocents;
    // Counted on the first watched frame only, with -1 meaning not yet counted; later counts would
    // miss bricks already removed.
    if (bricks < 0) bricks = static_cast<int>(world->FindComponents<BricksController>().size());
  }

  // An empty key returns all records of the kind; otherwise only those whose key holds value. The
  // result points at records and does not copy them, so use it while the run is alive.
  std::vector<const engine::RunLog::Record*> Of(std::string_view kind, std::string_view key = {},
                                                std::string_view value = {}) const {
    std::vector<const engine::RunLog::Record*> out;
    for (const auto* r : world->runLog().OfKind(kind))
      if (key.empty() || r->Str(key) == value) out.push_back(r);
    return out;
  }

  std::unique_ptr<engine::Content> content;
  std::unique_ptr<engine::World> world;
  int index = -1;
  bool won = false, lost = false;
  std::vector<Hostage> hostages;
  int totalInocents = -1;
  int bricks = -1;
};

}  // namespace

TEST(HostageLevels, CorrectChoicesFreeEveryHostageWhoFollowsAndDancesAtTheWin) {
  for (const char* scene : kHostageLevels) {
    SCOPED_TRACE(scene);
    LevelRun run(scene);
    run.Play({});
    EXPECT_TRUE(run.won);
    ASSERT_FALSE(run.hostages.empty());
    EXPECT_EQ(run.totalInocents, static_cast<int>(run.hostages.size())) << "the rewards pay for the hostages held";
    EXPECT_TRUE(run.Of("death", "tag", "Inocent").empty());
    EXPECT_TRUE(run.Of("hostage", "state", "lost").empty());
    for (const Hostage& h : run.hostages) {
      // Counts hostage records of any state, so a second record, such as one for being lost, fails
      // here too.
      EXPECT_EQ(run.Of("hostage", "object", h.name).size(), 1u) << h.name << " is freed once, and nothing else";
      EXPECT_GT(engine::Distance(h.tiedAt, h.endAt), 5.0f) << h.name << " followed the hero";
      EXPECT_TRUE(h.danced) << h.name;
    }
  }
}

TEST(HostageLevels, TheHulkCrumblesTheWholeWall) {
  for (const char* scene : kWallLevels) {
    SCOPED_TRACE(scene);
    LevelRun run(scene);
    run.Play({});
    ASSERT_GT(run.bricks, 0);
    // One record per brick counted at the start: a brick left standing or loosened twice breaks
    // the equality.
    EXPECT_EQ(static_cast<int>(run.Of("loose").size()), run.bricks);
    EXPECT_LT(static_cast<int>(run.world->FindComponents<BricksController>().size()), run.bricks)
        << "loose bricks are removed five seconds later";
  }
}

TEST(HostageLevels, WrongOptionsArePunishedAsAuthored) {
  struct Case {
    const char* name;
    const char* scene;
    std::vector<int> choices;
    const char* heroCause;                    // what the run log says killed the hero
    const char* blast;                        // the explosive prop that killed him, or ""
    std::vector<std::string> hostagesKilled;  // by that blast, in the log's order
    // A name may stand in both lists. In the keg case of level08 Mia is killed and lost, while Leo
    // is only killed.
    std::vector<std::string> lost;            // freed hostages the hero's death leaves behind
  };
  const Case cases[] = {
      {"dancing at the wall", "level08", {2}, "DeadInSeconds", "", {}, {"Mia"}},
      {"lasering past the keg", "level08", {1, 1}, "Explosion", "Keg", {"Mia", "Leo"}, {"Mia"}},
      {"dancing by the lit keg", "level09", {1}, "Explosion", "Lit Keg", {}, {}},
      {"letting the keg burn", "level09", {}, "Explosion", "Lit Keg", {}, {}},
      {"calming down at the back wall", "level09", {2, 2}, "DeadInSeconds", "", {}, {"Zoe"}},
      {"punching past the crane", "level10", {1}, "DeadProp", "", {}, {"Ivy"}},
      {"dancing under the sniper", "level10", {2, 1}, "Bullet", "", {}, {"Ivy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelRun run(c.scene);
    // Timeout matters only to the case with no choices, where the player lets the stop run out.
    run.Play(c.choices, Player::Policy::Timeout);
    EXPECT_TRUE(run.lost);
    const auto heroDeaths = run.Of("death", "object", "Hero");
    // Guards the [0] below. A failed ASSERT leaves the whole test, so the remaining cases are not
    // run.
    ASSERT_EQ(heroDeaths.size(), 1u);
    EXPECT_EQ(heroDeaths[0]->Str("cause"), c.heroCause);
    std::vector<std::string> killed, lost;
    for (const auto* r : run.Of("death", "tag", "Inocent")) {
      EXPECT_EQ(r->Str("cause"), "Explosion");
      // Equal frame numbers tie the hostage's death to the hero's; the cause alone could come from
      // another explosion.
      EXPECT_EQ(r->frame, heroDeaths[0]->frame) << "the same blast";
      killed.push_back(r->Str("object"));
    }
    EXPECT_EQ(killed, c.hostagesKilled);
    if (*c.blast) {
      const auto blasts = run.Of("explode", "object", c.blast);
      ASSERT_EQ(blasts.size(), 1u);
      EXPECT_EQ(heroDeaths[0]->frame, blasts[0]->frame) << "killed by that blast";
    }
    for (const auto* r : run.Of("hostage", "state", "lost")) lost.push_back(r->Str("object"));
    EXPECT_EQ(lost, c.lost);
  }
}

TEST(HostageLevels, ThePunchThatRattlesTheCraneDropsItsLoadAndOnlyThatOne) {
  struct Case {
    const char* name;
    std::vector<int> choices;
    bool drops;
  };
  // Both runs must kill the lookout, so the dropped load is the only difference expected between
  // the two powers.
  const Case cases[] = {{"rocket punch", {1}, true}, {"laser", {2, 2}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelRun run("level10");
    run.Play(c.choices, Player::Policy::Timeout);
    EXPECT_EQ(run.Of("drop", "object", "load").size(), c.drops ? 1u : 0u);
    EXPECT_EQ(run.Of("death", "object", "Lookout").size(), 1u) << "either power takes the lookout down";
  }
}

TEST(HostageLevels, TheSnipersPunchKnocksTheContainerOffItsLedgeInACloudOfDust) {
  LevelRun run("level10");
  run.Play({2, 2});
  EXPECT_TRUE(run.won);
  EXPECT_EQ(run.Of("fall", "object", "Container").size(), 1u);
  // At least one, as the number of dust clouds is left open, while the fall and the demolished
  // pillar must each happen exactly once.
  EXPECT_GE(run.Of("spawn", "template", "ContainerDust").size(), 1u);
  EXPECT_EQ(run.Of("demolish", "object", "Cracked Pillar").size(), 1u);
}

TEST(HostageLevels, EveryLevelPaysForTheHostagesItHolds) {
  LevelRun run("level08");
  // Starts at 1 to skip the boot scene. No frame is stepped after a load, so the total is compared
  // with the hostages present at that moment; a level without hostages must give 0.
  for (int scene = 1; scene < run.world->SceneCount(); ++scene) {
    ASSERT_EQ(run.world->LoadSceneNow(scene), "");
    const std::string name = run.world->sceneNames()[static_cast<size_t>(scene)];
    ASSERT_TRUE(Rewards::i) << name;
    EXPECT_EQ(Rewards::i->totalInocents, static_cast<int>(run.world->FindComponents<InocentController>().size()))
        << name;
  }
}
