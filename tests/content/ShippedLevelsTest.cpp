// The shipped content played headless from the boot scene, as `freezeframe run` plays it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>

#include "app/Player.h"
#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/Camera.h"
#include "engine/services/Haptics.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/GameTypes.h"
#include "game/level/Gameplay.h"
#include "game/level/WinPanel.h"
#include "game/presentation/BillboardFX.h"
#include "game/presentation/TextAnim.h"
#include "game/presentation/UiPoint.h"
#include "game/rules/ContentRules.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/RunLines.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kMaxFrames = 60L * 60 * 5;

// FF_TEST_CONTENT points the tests at another content folder (a checkout of a commit, say).
std::string ContentDir() {
  const char* dir = std::getenv("FF_TEST_CONTENT");
  return dir && *dir ? dir : std::string(FF_SOURCE_DIR) + "/content";
}

engine::TypeRegistry& Types() { return testsupport::GameRegistry(); }

// One process of the game: content, world and services over a data folder.
struct GameRun {
  explicit GameRun(const std::string& dataDir) {
    std::vector<std::string> errors;
    content = engine::Content::Open(ContentDir(), Types(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    world = std::make_unique<engine::World>(Types(), 1);
    store = &world->AddSubsystem<engine::KeyValueStore>(dataDir);
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.3f);
    content->Install(*world);
    EXPECT_EQ(world->LoadSceneNow(0), "");
  }
  ~GameRun() { world->Quit(); }

  // The lines the player printed over `levels` levels; `frames`, when given, gets a digest of
  // every object's name and world placement after each frame.
  std::string Play(Player::Policy policy, int levels, uint64_t seed = 1, std::vector<uint64_t>* frames = nullptr) {
    std::ostringstream out;
    Player player(policy, seed, levels, out);
    for (long f = 0; f < kMaxFrames && !player.done(); ++f) {
      world->Step(kFrame);
      EXPECT_EQ(world->lastLoadError(), "");
      player.Tick(*world);
      if (frames) frames->push_back(Digest());
    }
    EXPECT_TRUE(player.done()) << out.str();
    return out.str();
  }

  // FNV-1a over the names, active flags and world positions and rotations, bit for bit.
  uint64_t Digest() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t n) {
      const auto* b = static_cast<const unsigned char*>(data);
      for (size_t k = 0; k < n; ++k) h = (h ^ b[k]) * 1099511628211ull;
    };
    for (const auto& o : world->objects()) {
      if (!o->alive()) continue;
      mix(o->name().data(), o->name().size());
      const bool active = o->activeInHierarchy();
      mix(&active, sizeof active);
      const engine::Vec3 p = o->transform().position();
      const engine::Quat q = o->transform().rotation();
      mix(&p, sizeof p);
      mix(&q, sizeof q);
    }
    const float scale = world->time().timeScale;
    mix(&scale, sizeof scale);
    return h;
  }

  std::unique_ptr<engine::Content> content;
  std::unique_ptr<engine::World> world;
  engine::KeyValueStore* store = nullptr;
};

TEST(ShippedLevels, PassTheContentChecksWithTheGameRules) {
  std::vector<std::string> errors;
  auto content = engine::Content::Open(ContentDir(), Types(), errors);
  ASSERT_TRUE(content);
  for (const auto& e : ValidateContent(*content)) errors.push_back(e);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(ShippedLevels, CorrectChoicesWinEveryLevelAndTheNextRunContinues) {
  engine::test::TempDir dir;
  int levels = 0;
  {
    GameRun run(dir.path());
    levels = run.world->SceneCount() - 1;
    std::string expected;
    for (int k = 1; k <= levels; ++k)
      expected += "level " + std::to_string(k) + " scene " + std::to_string(k) + " won\n";
    EXPECT_EQ(testsupport::Outcomes(run.Play(Player::Policy::Correct, levels)), expected);
    EXPECT_EQ(run.store->GetInt("levelCount", -1), levels + 1);
    EXPECT_EQ(run.store->GetInt("latestSceneIDPlayed", -1), 2);  // the last scene wraps to 2
  }
  GameRun again(dir.path());
  EXPECT_EQ(testsupport::Outcomes(again.Play(Player::Policy::Correct, 1)),
            "level " + std::to_string(levels + 1) + " scene 2 won\n");
}

TEST(ShippedLevels, WrongChoicesAndTimeOutsLoseAndStoreNothing) {
  {
    engine::test::TempDir dir;
    GameRun run(dir.path());
    EXPECT_EQ(testsupport::Outcomes(run.Play(Player::Policy::Wrong, 2)),
              "level 1 scene 1 lost\nlevel 1 scene 1 lost\n");
    EXPECT_FALSE(run.store->HasKey("levelCount"));
    EXPECT_FALSE(run.store->HasKey("latestSceneIDPlayed"));
  }
  // The first level is a tutorial, which has no countdown: time-outs are met from level 2 on.
  engine::test::TempDir dir;
  GameRun run(dir.path());
  EXPECT_EQ(testsupport::Outcomes(run.Play(Player::Policy::Correct, 1)), "level 1 scene 1 won\n");
  EXPECT_EQ(testsupport::Outcomes(run.Play(Player::Policy::Timeout, 2)),
            "level 2 scene 2 lost\nlevel 2 scene 2 lost\n");
  EXPECT_EQ(run.store->GetInt("levelCount", -1), 2);  // what the won level stored, nothing more
  EXPECT_EQ(run.store->GetInt("latestSceneIDPlayed", -1), 2);
}

// The first level teaches: each of its first two stops freezes time, shows its tutorial text
// typing itself out and the hand on the right option, and waits for as long as the player does.
TEST(ShippedLevels, TheTutorialLevelFreezesItsStopsAndPointsTheHandAtTheRightOption) {
  engine::test::TempDir dir;
  GameRun run(dir.path());
  engine::World& w = *run.world;
  for (long f = 0; f < kMaxFrames && !(Gameplay::i && Gameplay::i->timeStopOpen()); ++f) w.Step(kFrame);
  ASSERT_TRUE(Gameplay::i && Gameplay::i->timeStopOpen());
  Gameplay& g = *Gameplay::i;
  EXPECT_TRUE(g.tutorial);
  for (int f = 0; f < 20 * 60; ++f) w.Step(kFrame);  // twenty seconds of waiting
  EXPECT_TRUE(g.timeStopOpen());
  EXPECT_EQ(w.time().timeScale, 0.0f);
  engine::SceneObject* tutorial = w.Find("Tutorial 1");
  ASSERT_NE(tutorial, nullptr);
  const engine::Text* tip = tutorial->transform().Find("Tip")->gameObject().GetComponent<engine::Text>();
  EXPECT_EQ(tip->text, tutorial->transform().Find("Tip")->gameObject().GetComponent<TextAnim>()->text);
  EXPECT_EQ(w.Find("Tutorial 2"), nullptr);  // hidden until stop 2
  // The hand sits on the button of the right option.
  const Gameplay::OptionButton* right = nullptr;
  for (const auto& b : g.optionButtons())
    if (b.record && b.record->correctChoise) right = &b;
  ASSERT_NE(right, nullptr);
  const auto hand = UiWorldPosition(tutorial->transform().Find("Hand")->gameObject());
  const auto button = UiWorldPosition(*right->button);
  ASSERT_TRUE(hand && button);
  EXPECT_NEAR(hand->x, button->x, 0.5f);
  EXPECT_NEAR(hand->y, button->y, 0.5f);
  // Every option still shows its hint.
  for (const auto& b : g.optionButtons()) EXPECT_TRUE(b.button->transform().GetChild(0)->gameObject().activeSelf());
}

// Every stop's marker sounds its verdict with a pulse, and passed stops praise the player.
TEST(ShippedLevels, StopsSoundTheirVerdictAndPassedOnesArePraised) {
  struct Case {
    const char* name;
    Player::Policy policy;
    size_t passSounds, loseSounds;
    size_t banners;
  };
  const Case cases[] = {{"right choices", Player::Policy::Correct, 3, 0, 3},
                        {"a wrong first choice", Player::Policy::Wrong, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::test::TempDir dir;
    GameRun run(dir.path());
    auto& audio = run.world->AddSubsystem<engine::AudioRecorder>();
    auto& haptics = run.world->AddSubsystem<engine::Haptics>(*run.world);
    run.Play(c.policy, 1);
    EXPECT_EQ(audio.Count("sounds/pass"), c.passSounds);
    EXPECT_EQ(audio.Count("sounds/lose"), c.loseSounds);
    size_t success = 0, failure = 0;
    for (const auto& r : haptics.records) {
      success += r.pulse == engine::HapticPulse::Success ? 1 : 0;
      failure += r.pulse == engine::HapticPulse::Failure ? 1 : 0;
    }
    EXPECT_EQ(success, c.passSounds);
    EXPECT_EQ(failure, c.loseSounds);
    size_t banners = 0;
    for (const auto* r : run.world->runLog().OfKind("spawn")) banners += r->Str("template") == "PraiseBanner" ? 1 : 0;
    EXPECT_EQ(banners, c.banners);
  }
}

// Mood bubbles and effects turn with the camera, so they face the player wherever it looks.
TEST(ShippedLevels, BubblesAndEffectsTurnWithTheCamera) {
  engine::test::TempDir dir;
  GameRun run(dir.path());
  std::ostringstream out;
  Player player(Player::Policy::Correct, 1, 2, out);
  engine::World& w = *run.world;
  std::set<std::string> seen;
  std::set<const BillboardFX*> before;  // an effect made late in a frame turns in its next one
  for (long f = 0; f < kMaxFrames && !player.done(); ++f) {
    w.Step(kFrame);
    player.Tick(w);
    const engine::Camera* cam = engine::Camera::Main(w);
    std::set<const BillboardFX*> now;
    for (const BillboardFX* b : w.FindComponents<BillboardFX>()) now.insert(b);
    std::swap(before, now);
    if (!cam) continue;
    for (const BillboardFX* b : before) {
      if (!now.count(b)) continue;
      const engine::Transform& t = b->transform();
      seen.insert(t.gameObject().name());
      // The camera may have moved since the effect turned this frame: allow that much.
      EXPECT_GT(std::abs(glm::dot(t.rotation(), cam->transform().rotation())), 0.995f) << t.gameObject().name();
    }
  }
  EXPECT_TRUE(seen.count("Exclamations")) << "no mood bubble was shown";
}

// The run log tells a level's story: the scene, each stop opened and answered, the verdict.
TEST(ShippedLevels, TheRunLogRecordsScenesStopsSelectionsAndTheVerdict) {
  engine::test::TempDir dir;
  GameRun run(dir.path());
  run.Play(Player::Policy::Correct, 1);
  std::vector<std::string> story;
  for (const auto& r : run.world->runLog().records()) {
    if (r.kind == "scene") story.push_back("scene " + std::to_string(r.Int("index")) + " " + r.Str("name"));
    if (r.kind == "stop") story.push_back("stop " + std::to_string(r.Int("stop")));
    if (r.kind == "select") {
      EXPECT_TRUE(r.Bool("correct"));
      EXPECT_FALSE(r.Bool("timedOut"));
      EXPECT_NE(r.Str("clip"), "");
      story.push_back("select " + std::to_string(r.Int("stop")));
    }
    if (r.kind == "level") {
      story.push_back("level " + std::to_string(r.Int("level")) + " " + r.Str("result"));
      break;  // what follows belongs to the next level
    }
  }
  ASSERT_GE(story.size(), 5u);
  EXPECT_EQ(story[0].rfind("scene 0 ", 0), 0u) << story[0];
  EXPECT_EQ(story[1].rfind("scene 1 ", 0), 0u) << story[1];
  EXPECT_EQ(story.back(), "level 1 won");
  // Every stop opened is answered before the next one opens.
  for (size_t k = 2; k + 1 < story.size(); k += 2) {
    EXPECT_EQ(story[k].substr(0, 5), "stop ");
    EXPECT_EQ(story[k + 1], "select " + story[k].substr(5));
  }
}

// The headless player leaves a level as a finger would: it presses the way out only after the
// button has been on screen, big enough to hit and uncovered, for a moment; the win screen pops
// its continue button in from nothing long after the screen shows.
TEST(ShippedLevels, TheWayOutIsPressedOnlyOnceItHasBeenSeen) {
  struct Case {
    const char* name;
    Player::Policy policy;
    const char* button;
    float shownScale;  // the button's own scale once its screen is fully shown
  };
  const Case cases[] = {{"the win screen's continue", Player::Policy::Correct, "Continue", WinPanel::kNextScale},
                        {"the lose screen's retry", Player::Policy::Wrong, "Retry", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::test::TempDir dir;
    GameRun run(dir.path());
    engine::World& w = *run.world;
    engine::UiInput& input = engine::UiInput::Of(w);
    std::ostringstream out;
    Player player(c.policy, 1, 1, out);
    double hittableSince = -1, seenForAtPress = -1;
    float scaleAtPress = 0;
    for (long f = 0; f < kMaxFrames && !player.done(); ++f) {
      w.Step(kFrame);
      const size_t before = input.pendingPresses();
      player.Tick(w);
      engine::SceneObject* o = w.Find(c.button);
      auto* b = o && o->activeInHierarchy() ? o->GetComponent<engine::Button>() : nullptr;
      const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
      const engine::Rect r = rect ? input.ScreenRect(*rect) : engine::Rect{};
      const bool hittable = b && r.size().x > 0 && r.size().y > 0 && input.ButtonAt(r.center()) == b;
      if (!hittable) hittableSince = -1;
      else if (hittableSince < 0) hittableSince = w.time().unscaledTime;
      if (b && seenForAtPress < 0 && input.pendingPresses() > before) {
        ASSERT_GE(hittableSince, 0) << "pressed while it could not be hit";
        seenForAtPress = w.time().unscaledTime - hittableSince;
        scaleAtPress = o->transform().localScale().x;
      }
    }
    ASSERT_TRUE(player.done()) << out.str();
    ASSERT_GE(seenForAtPress, 0) << "never pressed";
    EXPECT_GE(seenForAtPress, Player::kThinkSeconds - 1e-6);
    EXPECT_GE(scaleAtPress, 0.9f * c.shownScale);
  }
}

TEST(ShippedLevels, EveryLevelIsLostByItsWrongChoices) {
  engine::test::TempDir dir;
  GameRun run(dir.path());
  const int levels = run.world->SceneCount() - 1;
  for (int level = 1; level <= levels; ++level) {
    const std::string scene = std::to_string(level);
    EXPECT_EQ(testsupport::Outcomes(run.Play(Player::Policy::Wrong, 1)),
              "level " + scene + " scene " + scene + " lost\n");
    // Retrying stores nothing, so move on by winning the level.
    EXPECT_EQ(testsupport::Outcomes(run.Play(Player::Policy::Correct, 1)),
              "level " + scene + " scene " + scene + " won\n");
  }
}

std::string RunLogText(const engine::World& world) {
  std::string out;
  for (const auto& r : world.runLog().records()) out += r.ToJson() + "\n";
  return out;
}

TEST(ShippedLevels, TheSameSeedPlaysTheSameRunFrameForFrame) {
  std::string first, firstLog;
  std::vector<uint64_t> firstFrames;
  for (int k = 0; k < 2; ++k) {
    engine::test::TempDir dir;
    GameRun run(dir.path());
    std::vector<uint64_t> frames;
    const std::string lines = run.Play(Player::Policy::Random, 6, 7, &frames);
    if (k == 0) {
      first = lines;
      firstLog = RunLogText(*run.world);
      firstFrames = std::move(frames);
      continue;
    }
    EXPECT_EQ(lines, first);
    EXPECT_EQ(RunLogText(*run.world), firstLog);
    ASSERT_EQ(frames.size(), firstFrames.size());
    for (size_t f = 0; f < frames.size(); ++f) ASSERT_EQ(frames[f], firstFrames[f]) << "frame " << f;
  }
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 6);
  // The digest follows the play: the hero moves, so frames differ from each other.
  EXPECT_GT(std::set<uint64_t>(firstFrames.begin(), firstFrames.end()).size(), firstFrames.size() / 4);
}

}  // namespace
