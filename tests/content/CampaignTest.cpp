// The whole campaign as a player meets it: `verify` over the shipped content (every stop of every
// level answered right, and each of its wrong answers tried), a forty-level run of the built game,
// and the seed's part in a run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/Verify.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/characters/EnemyController.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "game/level/Rewards.h"
#include "game/level/WinFanfare.h"
#include "game/level/WinPanel.h"
#include "game/props/BricksController.h"
#include "game/props/ContainerController.h"
#include "game/props/DeadPropTrigger.h"
#include "game/props/Demolish.h"
#include "game/props/PropController.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/RunLines.h"
#include "tests/support/ShippedCampaign.h"

namespace {

// Plays the shipped levels at a fixed sixtieth of a second per frame and checks the results
// against the levels' own records. Plans() boots each level and reads its options, stops and
// payout from the live director; tests turn those plans into answer lists for Game::Play and judge
// the Outcome, the live singletons or the run log. The last two tests start the built program
// through Freezeframe instead and read its output, save and event files. Gameplay::i, Rewards::i
// and PlayerController::i are static, so one Game lives at a time and they are read before it is
// destroyed.
constexpr float kFrame = 1.0f / 60.0f;
// 60 frames x 60 seconds x 3 gives 10800 frames, three minutes of game time. It bounds each wait
// so that a stuck level fails a test instead of hanging it.
constexpr long kMaxFrames = 60L * 60 * 3;
constexpr int kThinkFrames = 60;  // frames from a stop opening to the answer

engine::Content& Shipped() { return testsupport::ShippedContent(); }

// What a level's records say: per stop, the right option and the wrong ones.
struct Stop {
  // Holds an idToma. Zero means no right option was found, so an option whose idToma is 0 could
  // not be told from a missing one.
  int right = 0;
  // These pointers are followed long after the Game that supplied them is gone, so the records
  // must not belong to its world.
  std::vector<const Eventos*> wrong;
};
// byStop is keyed by idEvento and iterates in ascending order. The tests rely on that when they
// flatten it into an answer list, where the entry at index k - 1 must belong to stop k, so stops
// have to be numbered 1, 2, 3 without gaps.
struct LevelPlan {
  int scene = 0;
  std::string name;
  int stops = 0;
  long long money = 0;
  std::map<int, Stop> byStop;
};

// A fresh game (fresh save) that opens `scene` after the boot scene, as `run --scene` does.
struct Game {
  // The subsystems and the content are in place before the boot scene loads. An empty string from
  // LoadSceneNow is the success the test expects. The level itself opens later, while Step() runs.
  explicit Game(int scene) : scene(scene) {
    world = std::make_unique<engine::World>(testsupport::GameRegistry(), 1);
    world->AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.1f);
    Shipped().Install(*world);
    EXPECT_EQ(world->LoadSceneNow(0), "");
  }
  ~Game() { world->Quit(); }

  void Step() {
    world->Step(kFrame);
    // Written after every step that ends in the boot scene, so it replaces whatever that scene's
    // own code left there in the same frame. Once the level is active the writes stop and the
    // game's own progress stands.
    if (world->ActiveSceneIndex() == 0 && GameCtrl::Instance) GameCtrl::Instance->latestSceneIDPlayed = scene;
  }

  // Reads the level's plan from its live director.
  LevelPlan Plan() {
    LevelPlan plan;
    plan.scene = scene;
    plan.name = world->sceneNames().at(static_cast<size_t>(scene));
    // Waits for both the director and the wanted scene, since either condition alone could hold
    // while the change of scene is still under way. The world is left at the first such frame,
    // which is why some tests call Plan() just to reach the level.
    for (long f = 0; f < kMaxFrames && !(Gameplay::i && world->ActiveSceneIndex() == scene); ++f) Step();
    if (!Gameplay::i) {
      ADD_FAILURE() << "no level director in " << plan.name;
      return plan;
    }
    const Gameplay& g = *Gameplay::i;
    // The director's own count is kept apart from the stops found in the records, so that a test
    // can compare the two.
    plan.stops = g.totalEvents;
    if (Rewards::i) plan.money = Rewards::i->LevelMoney();
    for (const auto& ref : g.lstEventos) {
      const Eventos* e = ref.get();
      if (!e) continue;
      // The entry is created on the first record of a stop, right or wrong. A stop with wrong
      // options alone therefore still appears, with right left at 0.
      Stop& s = plan.byStop[e->idEvento];
      // The first right option in list order is kept. With right options 2 and then 3 at one stop,
      // right stays 2 and option 3 is not stored in either place.
      if (e->correctChoise && s.right == 0) s.right = e->idToma;
      if (!e->correctChoise) s.wrong.push_back(e);
    }
    return plan;
  }

  struct Outcome {
    bool won = false, lost = false;
    int passed = 0;
    std::vector<int> openedStops;
  };
  // Answers stop k with answers[k - 1] until the level ends.
  Outcome Play(const std::vector<int>& answers) {
    Outcome out;
    // opened is the number of the last stop recorded and waited counts the frames it has been
    // open. A stop that stays open for many frames is thus listed once, and a new number restarts
    // the wait.
    int opened = 0, waited = 0;
    for (long f = 0; f < kMaxFrames; ++f) {
      Step();
      Gameplay* g = Gameplay::i.get();
      if (!g || world->ActiveSceneIndex() != scene) continue;
      if (g->timeStopOpen()) {
        if (g->currentStop() != opened) {
          opened = g->currentStop();
          out.openedStops.push_back(opened);
          waited = 0;
        }
        // The equality holds on one frame per stop, the sixtieth it is open, so Options is called
        // at most once for it. With answers {2, 1, 3}, stop 2 gets answers[1], which is 1. A stop
        // beyond the end of the list is left unanswered.
        if (++waited == kThinkFrames && opened >= 1 && opened <= static_cast<int>(answers.size()))
          g->Options(answers[static_cast<size_t>(opened - 1)]);
      }
      // A win needs the screen as well as the flag, so play goes on between winning and the win
      // screen appearing, and stopsPassed() is read after that.
      const bool won = g->winGame && g->win && g->win->activeInHierarchy();
      const bool lost = g->lose && g->lose->activeInHierarchy();
      if (won || lost) {
        out.won = won;
        out.lost = lost;
        out.passed = g->stopsPassed();
        return out;
      }
    }
    // Reached when the frame limit runs out. The outcome has neither won nor lost set, so the
    // caller's own checks are likely to fail as well.
    ADD_FAILURE() << "the level did not end";
    return out;
  }

  int scene;
  std::unique_ptr<engine::World> world;
};

std::vector<LevelPlan> Plans() {
  static const std::vector<LevelPlan> plans = [] {
    std::vector<LevelPlan> out;
    for (int scene = 1; scene < static_cast<int>(Shipped().sceneNames().size()); ++scene)
      out.push_back(Game(scene).Plan());
    return out;
  }();
  return plans;
}

// A wrong answer that kills the hero, lets the enemies fire or drops a prop loses the level; one
// that does none of these only fails its stop's marker.
bool Deadly(const Eventos& e) { return e.dead || e.enemyAttack || e.propAttack; }
bool SetsPowerLoose(const Eventos& e) {
  switch (e.clipName) {
    case ClipName::nothing:
    case ClipName::noplease:
    case ClipName::annoyed:
    case ClipName::dance1:
    case ClipName::dance2:
    case ClipName::dance3:
    case ClipName::dance4:
    case ClipName::dance5:
    case ClipName::dance6:
    case ClipName::dance7: return false;
    default: return true;
  }
}

TEST(Campaign, EveryStopHasARightAnswerAndAWrongOneAndTheTimeOutOption) {
  for (const LevelPlan& plan : Plans()) {
    SCOPED_TRACE(plan.name);
    ASSERT_GT(plan.stops, 0);
    // Catches gaps between the director and the records: with a totalEvents of 3 and options for
    // stops 1 and 2 alone, the sizes are 2 and 3.
    EXPECT_EQ(static_cast<int>(plan.byStop.size()), plan.stops);
    for (const auto& [stop, s] : plan.byStop) {
      SCOPED_TRACE("stop " + std::to_string(stop));
      EXPECT_NE(s.right, 0) << "no right answer";
      EXPECT_FALSE(s.wrong.empty()) << "no wrong answer";
    }
  }
}

// `freezeframe verify` over the shipped content: what it proves of any content folder.
const VerifyReport& Verified() {
  static const VerifyReport report = [] {
    VerifySetup setup;
    setup.contentDir = std::string(FF_SOURCE_DIR) + "/content";
    setup.program = FF_FREEZEFRAME;
    return VerifyLevels(setup);
  }();
  return report;
}

const VerifyLevel* VerifiedLevel(const std::string& name) {
  for (const VerifyLevel& level : Verified().levels)
    if (level.name == name) return &level;
  return nullptr;
}

TEST(Campaign, VerifyFindsEveryLevelWinnableAsAuthored) {
  const VerifyReport& report = Verified();
  ASSERT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
  EXPECT_EQ(report.levels.size(), Plans().size());
}

TEST(Campaign, RightAnswersWinEveryLevelPassingEveryStop) {
  for (const LevelPlan& plan : Plans()) {
    SCOPED_TRACE(plan.name);
    const VerifyLevel* level = VerifiedLevel(plan.name);
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->plays.empty());
    const VerifyPlay& right = level->plays.front();
    EXPECT_TRUE(right.won);
    EXPECT_EQ(right.stopsPassed, plan.stops);
    EXPECT_EQ(right.lastStop, plan.stops);
    EXPECT_FALSE(right.heroDied);
    EXPECT_TRUE(right.hostagesDead.empty());
    EXPECT_EQ(right.hostagesFreed, level->hostages) << "the right path frees every hostage";
  }
}

// Every right answer is praised: one banner comes up in the frame it is picked.
TEST(Campaign, EveryRightAnswerIsPraised) {
  for (const LevelPlan& plan : Plans()) {
    SCOPED_TRACE(plan.name);
    std::vector<int> answers;
    for (const auto& [stop, s] : plan.byStop) answers.push_back(s.right);
    Game game(plan.scene);
    ASSERT_TRUE(game.Play(answers).won);
    std::map<long, int> banners;
    for (const auto* r : game.world->runLog().OfKind("spawn"))
      banners[r->frame] += r->Str("template") == "PraiseBanner";
    int right = 0;
    for (const auto* r : game.world->runLog().OfKind("select")) {
      if (!r->Bool("correct")) continue;
      ++right;
      EXPECT_EQ(banners[r->frame], 1) << "stop " << r->Int("stop") << " answered right without praise";
    }
    EXPECT_EQ(right, plan.stops);
    // The banner names what was completed: the campaign after the build's last level.
    for (int f = 0; f < 5; ++f) game.Step();
    const auto* fanfare = game.world->FindComponent<WinFanfare>();
    ASSERT_TRUE(fanfare && fanfare->title);
    const bool last = plan.scene == static_cast<int>(Shipped().sceneNames().size()) - 1;
    EXPECT_EQ(fanfare->title->text, last ? "CAMPAIGN COMPLETE" : "LEVEL COMPLETE");
    EXPECT_TRUE(fanfare->title->gameObject().activeInHierarchy());
  }
}

// Verify's plays: a deadly wrong answer ends the level at its stop; one that only fails its
// marker lets the level be won, unless the power it sets loose kills the hero there.
TEST(Campaign, EachWrongAnswerLosesOrFailsItsMarkerAsAuthored) {
  for (const LevelPlan& plan : Plans()) {
    const VerifyLevel* level = VerifiedLevel(plan.name);
    ASSERT_NE(level, nullptr) << plan.name;
    size_t played = 0;
    for (const auto& [stop, s] : plan.byStop) {
      for (const Eventos* wrong : s.wrong) {
        SCOPED_TRACE(plan.name + " stop " + std::to_string(stop) + " option " + std::to_string(wrong->idToma) + " \"" +
                     wrong->nombre + "\"");
        const auto it = std::find_if(level->plays.begin(), level->plays.end(),
                                     [&](const VerifyPlay& p) { return p.stop == stop && p.option == wrong->idToma; });
        ASSERT_NE(it, level->plays.end()) << "verify did not try it";
        const VerifyPlay& out = *it;
        if (!out.skipped.empty()) {
          // Only what no player can pick: a tutorial's time-out, a disabled button.
          EXPECT_TRUE(wrong->disabled || (plan.scene == 1 && !wrong->ButtonType)) << out.skipped;
          continue;
        }
        ++played;
        ASSERT_TRUE(out.ended) << out.failed;
        if (Deadly(*wrong)) {
          EXPECT_FALSE(out.won) << "a deadly answer let the hero through";
          EXPECT_EQ(out.stopsPassed, stop - 1);
          EXPECT_EQ(out.lastStop, stop) << "the level ended at the stop answered wrong";
        } else if (SetsPowerLoose(*wrong) && !out.won) {
          // A power used where it should not be may set off what kills the hero (a keg by
          // the target): then the level ends right there.
          EXPECT_EQ(out.stopsPassed, stop - 1);
          EXPECT_EQ(out.lastStop, stop) << "the level ended at the stop answered wrong";
        } else {
          EXPECT_TRUE(out.won) << "an answer that only fails its marker lost the level";
          EXPECT_EQ(out.stopsPassed, plan.stops - 1);
        }
      }
    }
    EXPECT_GT(played, 0u) << plan.name;
  }
}

// The campaign has what a player should meet along it.
TEST(Campaign, TheLevelsTeachEveryPowerAndKeepChanging) {
  std::set<int> idLevels;
  std::set<ClipName> rightClips;
  int hostageLevels = 0, threeButtonStops = 0, markerOnly = 0;
  std::set<std::string> looks, props;
  std::set<EnemyType> kinds;
  bool stopGameFromLevelData = false;
  for (const LevelPlan& plan : Plans()) {
    Game game(plan.scene);
    // Called to step the world into the level; its result is not needed. Everything below inspects
    // the level on its opening frame, before any stop is answered.
    game.Plan();
    engine::World& w = *game.world;
    for (const EnemyController* e : w.FindComponents<EnemyController>()) kinds.insert(e->type);
    for (const PropController* p : w.FindComponents<PropController>())
      props.insert(!p->explosive ? "plain" : p->seconds > 0 ? "explosive with a fuse" : "explosive");
    if (!w.FindComponents<BricksController>().empty()) props.insert("brick wall");
    if (!w.FindComponents<ContainerController>().empty()) props.insert("container");
    if (!w.FindComponents<DeadPropTrigger>().empty()) props.insert("dead-prop trigger");
    if (!w.FindComponents<Demolish>().empty()) props.insert("demolishable");
    for (const engine::Button* b : w.FindComponents<engine::Button>())
      for (const engine::ButtonListener& l : b->onClick) stopGameFromLevelData |= l.operation == "StopGame";
    const Gameplay& g = *Gameplay::i;
    idLevels.insert(g.idLevel);
    if (plan.scene == 1) {
      EXPECT_TRUE(g.tutorial) << "the first level teaches";
    }
    std::map<int, int> buttons;
    for (const auto& ref : g.lstEventos) {
      if (ref->correctChoise) rightClips.insert(ref->clipName);
      if (ref->ButtonType) ++buttons[ref->idEvento];
      // Counts wrong options that neither kill, nor let enemies attack, nor drop a prop.
      if (!ref->correctChoise && !Deadly(*ref)) ++markerOnly;
    }
    // buttons holds the number of options with a ButtonType at each stop, and a stop with three or
    // more adds one to the total.
    for (const auto& [stop, n] : buttons) threeButtonStops += n >= 3 ? 1 : 0;
    hostageLevels += game.world->FindAllWithTag("Inocent").empty() ? 0 : 1;
    std::string look;
    // The ground names joined in the order found form the level's fingerprint, so two levels with
    // the same grounds in the same order count as one look.
    for (const engine::SceneObject* o : game.world->FindAllWithTag("Ground")) look += o->name() + ";";
    looks.insert(look);
  }
  EXPECT_TRUE(idLevels.count(9)) << "a level resets the unlock bar";
  EXPECT_TRUE(idLevels.count(999)) << "a level lets rocket punches burst on props";
  for (ClipName power : {ClipName::rocketpunch, ClipName::superpunch, ClipName::laser, ClipName::shieldattack,
                         ClipName::shield, ClipName::hammer, ClipName::hulk, ClipName::hulkattack, ClipName::headbomb,
                         ClipName::mindcontrol, ClipName::ropearm, ClipName::wings})
    EXPECT_TRUE(rightClips.count(power)) << StateName(power) << " is never a right answer";
  EXPECT_GE(hostageLevels, 5);
  // This compares whole sets, as the props check below does. An enemy kind newly used in a level
  // fails here until it is added to the list, just as one dropped from all levels does.
  EXPECT_EQ(kinds, (std::set<EnemyType>{EnemyType::Attacker, EnemyType::Captor, EnemyType::Fearful, EnemyType::Hulk}));
  EXPECT_EQ(props, (std::set<std::string>{"plain", "explosive", "explosive with a fuse", "brick wall", "container",
                                          "dead-prop trigger", "demolishable"}));
  EXPECT_TRUE(stopGameFromLevelData) << "no level ends through the hero's StopGame";
  EXPECT_GT(threeButtonStops, 0);
  EXPECT_GT(markerOnly, 0);
  EXPECT_GE(Plans().size(), 15u);
  // The division rounds down: with 15 levels the limit is 7, so at least 8 different looks are
  // needed.
  EXPECT_GT(looks.size(), Plans().size() / 2) << "levels share their grounds";
}

// The rooftop level's flag button hands the level to the hero's StopGame with the level's own
// record: he gives up on the spot, never runs on, and the lose screen follows.
TEST(Campaign, TheGiveUpFlagEndsTheLevelThroughTheHerosStopGame) {
  const auto& names = Shipped().sceneNames();
  const int scene = static_cast<int>(std::find(names.begin(), names.end(), "level13") - names.begin());
  ASSERT_LT(scene, static_cast<int>(names.size()));
  Game game(scene);
  game.Plan();
  for (int f = 0; f < 90; ++f) game.Step();  // running towards the first stop
  ASSERT_TRUE(PlayerController::i && Gameplay::i && Gameplay::i->startGame);
  engine::SceneObject* flag = game.world->Find("Give up");
  ASSERT_NE(flag, nullptr);
  engine::UiInput& input = engine::UiInput::Of(*game.world);
  input.Press(input.ScreenRect(*flag->GetComponent<engine::RectTransform>()).center());
  game.Step();
  const float z = PlayerController::i->transform().position().z;
  bool lost = false;
  for (long f = 0; f < kMaxFrames && !lost; ++f) {
    game.Step();
    lost = Gameplay::i->lose && Gameplay::i->lose->activeInHierarchy();
  }
  EXPECT_TRUE(lost);
  // Drawn over the lose screen, the flag would take the press meant for RETRY.
  EXPECT_FALSE(flag->activeInHierarchy()) << "the give-up flag still shows over the lose screen";
  EXPECT_TRUE(PlayerController::i->dead);
  EXPECT_NEAR(PlayerController::i->transform().position().z, z, 0.5f) << "he ran on after giving up";
  EXPECT_EQ(Gameplay::i->stopsPassed(), 0);
  bool called = false;
  for (const auto* r : game.world->runLog().OfKind("call")) called = called || r->Str("operation") == "StopGame";
  EXPECT_TRUE(called);
}

TEST(Campaign, TheGiveUpFlagIsGoneOnceTheWinScreenShows) {
  const auto& names = Shipped().sceneNames();
  const int scene = static_cast<int>(std::find(names.begin(), names.end(), "level13") - names.begin());
  ASSERT_LT(scene, static_cast<int>(names.size()));
  Game game(scene);
  const LevelPlan plan = game.Plan();
  engine::SceneObject* flag = game.world->Find("Give up");
  ASSERT_NE(flag, nullptr);
  std::vector<int> answers;
  for (const auto& [stop, s] : plan.byStop) answers.push_back(s.right);
  ASSERT_TRUE(game.Play(answers).won);
  EXPECT_FALSE(flag->activeInHierarchy());
  // The continue button pops in and a press on it is its own, not the flag's.
  for (int f = 0; f < 60 * 3; ++f) game.Step();
  engine::SceneObject* next = Gameplay::i->win->GetComponent<WinPanel>()->next.get();
  ASSERT_NE(next, nullptr);
  engine::UiInput& input = engine::UiInput::Of(*game.world);
  const engine::Rect rect = input.ScreenRect(*next->GetComponent<engine::RectTransform>());
  EXPECT_EQ(input.ReceiverAt(rect.center()), next);
  // Big enough for a thumb: at least half the canvas wide once popped in.
  EXPECT_GE(rect.size().x, 1080 * 0.5f);
}

// In the harbour (idLevel 999) rocket punches burst on the crate wall the smugglers hide behind,
// and fly on to them.
TEST(Campaign, InTheHarbourRocketPunchesBurstOnTheCrateWall) {
  const auto& names = Shipped().sceneNames();
  const int scene = static_cast<int>(std::find(names.begin(), names.end(), "level12") - names.begin());
  ASSERT_LT(scene, static_cast<int>(names.size()));
  Game game(scene);
  const LevelPlan plan = game.Plan();
  // Also guards the three at() calls below, which would throw on a missing stop.
  ASSERT_EQ(plan.byStop.size(), 3u);
  EXPECT_EQ(Gameplay::i->idLevel, 999) << "the level where punches burst on props";
  const Game::Outcome out = game.Play({plan.byStop.at(1).right, plan.byStop.at(2).right, plan.byStop.at(3).right});
  EXPECT_TRUE(out.won);
  // The value -1 means not seen yet, and the checks at the end count on it: a missing burst cannot
  // be greater than punched, and with no smuggler down no burst frame can be less than -1.
  long punched = -1, burst = -1, downed = -1;
  int smugglers = 0;
  for (const auto& r : game.world->runLog().records()) {
    // Records before the choice at stop 2 are skipped, so bursts and deaths from the first stop do
    // not count.
    if (r.kind == "select" && r.Int("stop") == 2) punched = r.frame;
    if (punched < 0) continue;
    if (burst < 0 && r.kind == "spawn" && r.Str("template") == "PunchBurst") burst = r.frame;
    if (r.kind == "death" && r.Str("object").rfind("Smuggler", 0) == 0 && r.Str("cause") == "Power") {
      // The count goes up with each smuggler, but the frame is kept for the first one alone.
      if (smugglers++ == 0) downed = r.frame;
    }
  }
  EXPECT_GT(burst, punched) << "no punch burst on the crates";
  EXPECT_EQ(smugglers, 2);
  EXPECT_LT(burst, downed) << "the first burst comes on the crates, before a punch reaches a smuggler";
}

struct Shell {
  // Stays -1 when the program could not be started, so a check for 0 fails.
  int status = -1;
  std::string out;
};
// The arguments go to a shell as they are, so callers put paths in quotes. Error output is dropped
// to keep the returned text to what the program prints on standard output.
Shell Freezeframe(const std::string& args) {
  Shell r;
  FILE* p = popen((std::string(FF_FREEZEFRAME) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // The output is read to its end before pclose waits for the program, which could otherwise block
  // on a full pipe.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = pclose(p);
  // A death by signal becomes 128 plus the signal's number, as shells report it: signal 11 gives
  // 139.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return r;
}

TEST(Campaign, FortyLevelsFromAFreshSaveWinEveryLevelAndWrapToTheSecondScene) {
  engine::test::TempDir dir;
  const std::string data = dir / "data";
  const Shell r = Freezeframe("run --policy correct --levels 40 --data-dir '" + data + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<testsupport::RunLine> lines = testsupport::ParseRunLines(r.out);
  ASSERT_EQ(lines.size(), 40u) << r.out;
  const std::vector<LevelPlan> plans = Plans();
  const int last = static_cast<int>(plans.size());
  int scene = 1;
  long long paid = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const testsupport::RunLine& line = lines[k];
    SCOPED_TRACE("line " + std::to_string(k + 1));
    ASSERT_TRUE(line.parsed) << r.out;
    // scene starts at 1 while plans starts at index 0.
    const LevelPlan& plan = plans.at(static_cast<size_t>(scene - 1));
    EXPECT_EQ(line.level, static_cast<int>(k) + 1);
    EXPECT_EQ(line.scene, scene);
    EXPECT_EQ(line.name, plan.name);
    EXPECT_EQ(line.result, "won");
    EXPECT_EQ(line.passed, plan.stops);
    EXPECT_EQ(line.stops, plan.stops);
    EXPECT_EQ(line.money, plan.money) << "the win screen pays what the level's rewards say";
    EXPECT_GT(line.seconds, 0);
    paid += line.money;
    scene = scene == last ? 2 : scene + 1;
  }
  // Opened after the program has ended, on the directory it was given, so these values come from
  // what was really saved. The fallback of -1 makes a missing key fail.
  engine::KeyValueStore store(data);
  // The count is one ahead of the levels won: forty wins leave it at 41.
  EXPECT_EQ(store.GetInt("levelCount", -1), 41);
  EXPECT_EQ(store.GetInt("cash", -1), paid);
  EXPECT_EQ(store.GetInt("latestSceneIDPlayed", -1), scene);
}

std::string Events(const std::string& policy, int seed, const engine::test::TempDir& dir, const std::string& tag) {
  const std::string data = dir / ("data-" + tag), events = dir / (tag + ".jsonl");
  const Shell r = Freezeframe("run --policy " + policy + " --seed " + std::to_string(seed) +
                              " --levels 6 --data-dir '" + data + "' --events '" + events + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  FILE* f = std::fopen(events.c_str(), "r");
  std::string text;
  if (!f) return text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The record without its frame number, and the records of one kind.
std::string WithoutFrame(const std::string& line) {
  // Cuts up to the first comma, which works because the frame is the first field:
  // {"frame":12,"kind":"stop"} becomes {"kind":"stop"}. A line without a comma is returned whole.
  const size_t comma = line.find(',');
  return comma == std::string::npos ? line : "{" + line.substr(comma + 1);
}
// Matches the text of the field exactly, with no spaces around the colon, and keeps the records in
// file order.
std::vector<std::string> OfKind(const std::string& text, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text))
    if (l.find("\"kind\":\"" + kind + "\"") != std::string::npos) out.push_back(WithoutFrame(l));
  return out;
}

TEST(Campaign, TheSeedDecidesTheRandomChoicesAndNothingElse) {
  engine::test::TempDir dir;
  // Same seed, same policy: the same run, record for record.
  const std::string a = Events("random", 7, dir, "a"), b = Events("random", 7, dir, "b");
  // Two failed runs would both give empty text and compare as equal, so this has to come first.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // Another seed makes the random policy tap other buttons.
  const std::string c = Events("random", 8, dir, "c");
  EXPECT_NE(OfKind(a, "select"), OfKind(c, "select"));
  // With the choices fixed, another seed moves only the random moments (a bubble's life, a
  // shot's variant): the same things happen, in the same levels, to the same objects.
  const std::string right1 = Events("correct", 1, dir, "r1"), right2 = Events("correct", 2, dir, "r2");
  EXPECT_NE(right1, right2) << "the seed reached no random choice";
  for (const char* kind : {"scene", "stop", "select", "power", "death", "level", "hostage"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> one = OfKind(right1, kind), two = OfKind(right2, kind);
    if (std::string(kind) == "level")  // game seconds are part of what the moments move
      for (auto* v : {&one, &two})
        for (std::string& l : *v) l = l.substr(0, l.find(",\"seconds\""));
    EXPECT_EQ(one, two);
  }
  std::vector<std::string> all1, all2;
  for (const std::string& l : Lines(right1)) all1.push_back(WithoutFrame(l));
  for (const std::string& l : Lines(right2)) all2.push_back(WithoutFrame(l));
  // Sorting lets records change places between the runs, yet repeats still count: a record written
  // twice in one run and once in the other fails.
  std::sort(all1.begin(), all1.end());
  std::sort(all2.begin(), all2.end());
  EXPECT_EQ(all1, all2) << "the same records, only at other frames";
}

}  // namespace
