// How hits feel in the shipped levels: the hit-stop dips time on kills and never inside a stop's
// slow time, and neither it nor the hero's slow death moves a level's results or its game-second
// timings; struck figures flash; shakes move the traced camera and never into scenery.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/Player.h"
#include "app/Trace.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/Camera.h"
#include "engine/services/VirtualCameraRig.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/EnemyController.h"
#include "game/core/FeelSettings.h"
#include "game/core/HitFlash.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"
#include "game/presentation/FeedbackCtrl.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/ShippedCampaign.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

FeelSettings& ShippedFeel() {
  std::string error;
  engine::Content& content = testsupport::ShippedContent();
  engine::Asset* asset = content.FindAsset(*content.types().Find(FeelSettings::kKind), "feel/default", error);
  EXPECT_NE(asset, nullptr) << error;
  return *static_cast<FeelSettings*>(asset);
}

struct FrameFacts {
  double gameTime = 0;  // at the end of the frame
  float delta = 0;      // its game seconds
  bool stopOpen = false;
  bool heroDead = false;
  bool loseShown = false;
  engine::Vec3 cameraFromRig{0, 0, 0};
  engine::Vec3 camera{0, 0, 0};
};

struct Stamped {
  engine::RunLog::Record record;
  double gameTime = 0;
  long index = 0;  // into the frames
  bool flashed = false;
  engine::Color flash{0, 0, 0, 0};
};

struct Played {
  std::string lines;
  std::vector<FrameFacts> frames;
  std::vector<Stamped> records;
  std::vector<std::string> traceCamera;  // the trace's camera position per frame, as written
  long bannerFrames = 0;                 // frames a praise banner was up
  std::vector<std::string> covered;      // who a banner covered, and when
};

// The hero and the enemies still standing whose middle a praise banner's ribbon covers.
void CheckBanners(engine::World& world, long frame, Played& p) {
  const engine::Camera* cam = engine::Camera::Main(world);
  if (!cam) return;
  for (const FeedbackCtrl* banner : world.FindComponents<FeedbackCtrl>()) {
    engine::UiFrame ribbon;
    if (!banner->background || !engine::ScreenFrameOf(banner->background->gameObject(), ribbon)) continue;
    ++p.bannerFrames;
    auto check = [&](const engine::SceneObject& who) {
      const engine::Vec3 s = cam->WorldToScreenPoint(who.transform().position() + engine::Vec3{0, 1, 0});
      if (s.z > 0 && ribbon.rect.Contains({s.x, s.y}))
        p.covered.push_back(who.name() + " at frame " + std::to_string(frame));
    };
    if (PlayerController::i) check(PlayerController::i->gameObject());
    for (const EnemyController* e : world.FindComponents<EnemyController>())
      if (!e->dead && e->gameObject().activeInHierarchy()) check(e->gameObject());
  }
}

// The campaign played by `policy` with the shipped feel changed by `tweak` (restored after).
Played Play(Player::Policy policy, int levels, const std::function<void(FeelSettings&)>& tweak, bool trace = false) {
  FeelSettings& feel = ShippedFeel();
  const auto shipped =
      std::make_tuple(feel.explosion, feel.hulkSmash, feel.superPunch, feel.heavyHit, feel.hitStopScale,
                      feel.hitStopFrames, feel.flashFrames, feel.deathScale, feel.deathSeconds);
  tweak(feel);
  engine::test::TempDir dir;
  engine::World world(testsupport::GameRegistry(), 1);
  testsupport::HostShippedCampaign(world, dir.path());
  std::ostringstream out;
  Player player(policy, 1, levels, out);
  Played p;
  size_t seen = 0;
  for (long f = 0; f < 60L * 60 * 4 * levels && !player.done(); ++f) {
    world.Step(kFrame);
    player.Tick(world);
    FrameFacts facts;
    facts.gameTime = world.time().time;
    facts.delta = world.time().deltaTime;
    if (Gameplay* g = Gameplay::i.get()) {
      facts.stopOpen = g->timeStopOpen();
      facts.loseShown = g->lose && g->lose->activeInHierarchy();
    }
    facts.heroDead = PlayerController::i && PlayerController::i->dead;
    if (const engine::Camera* cam = engine::Camera::Main(world)) {
      facts.camera = cam->transform().position();
      for (engine::VirtualCameraRig* rig : world.FindComponents<engine::VirtualCameraRig>())
        if (rig->isDriving()) facts.cameraFromRig = facts.camera - rig->transform().position();
    }
    if (trace) {
      const nlohmann::json line = nlohmann::json::parse(TraceFile::Line(world));
      p.traceCamera.push_back(line["camera"].is_object() ? line["camera"]["position"].dump() : "null");
    }
    p.frames.push_back(facts);
    CheckBanners(world, static_cast<long>(p.frames.size()), p);
    const auto& records = world.runLog().records();
    for (; seen < records.size(); ++seen) {
      Stamped s{records[seen], facts.gameTime, static_cast<long>(p.frames.size()) - 1};
      if (s.record.kind == "death")
        for (const auto& o : world.objects())
          if (o->alive() && o->name() == s.record.Str("object"))
            if (const HitFlash* flash = o->GetComponent<HitFlash>(); flash && flash->lit()) {
              s.flashed = true;
              s.flash = flash->color;
            }
      p.records.push_back(s);
    }
  }
  EXPECT_TRUE(player.done());
  p.lines = out.str();
  world.Quit();
  std::tie(feel.explosion, feel.hulkSmash, feel.superPunch, feel.heavyHit, feel.hitStopScale, feel.hitStopFrames,
           feel.flashFrames, feel.deathScale, feel.deathSeconds) = shipped;
  return p;
}

void Plain(FeelSettings& f) {
  f.hitStopFrames = 0;
  f.deathSeconds = 0;
  for (Impact i : {Impact::explosion, Impact::hulkSmash, Impact::superPunch, Impact::heavyHit})
    const_cast<ShakeFeel&>(f.ShakeOf(i)).amplitude = 0;  // ShakeOf reads; these are f's own
}
void Shipped(FeelSettings&) {}
void ShakeOnly(FeelSettings& f) {
  f.hitStopFrames = 0;
  f.deathSeconds = 0;
}

// The game time of each record of `kind`, in order.
std::vector<double> TimesOf(const Played& p, const std::string& kind) {
  std::vector<double> out;
  for (const Stamped& s : p.records)
    if (s.record.kind == kind) out.push_back(s.gameTime);
  return out;
}

int Levels() {
  engine::World world(testsupport::GameRegistry(), 1);
  testsupport::ShippedContent().Install(world);
  const int n = world.SceneCount() - 1;
  world.Quit();
  return n;
}

const Played& Right(const std::function<void(FeelSettings&)>& tweak, const char* key) {
  static std::map<std::string, Played> cache;
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, Play(Player::Policy::Correct, Levels(), tweak, true)).first;
  return it->second;
}

TEST(FeelLevels, HitStopDipsTimeForAFewFramesOnKillsAndMovesNoGameSecond) {
  const Played& plain = Right(Plain, "plain");
  const Played& felt = Right(Shipped, "shipped");
  const FeelSettings& feel = ShippedFeel();
  ASSERT_GT(feel.hitStopFrames, 0);
  // Every level ends as it did, with the same stops, money and game seconds.
  EXPECT_EQ(felt.lines, plain.lines);
  // Each dip follows a full-speed frame, lasts exactly the set frames, and sits outside any stop.
  int dips = 0;
  const float dipped = kFrame * feel.hitStopScale;  // of full speed; the shipped dip stops time
  for (size_t i = 1; i < felt.frames.size(); ++i) {
    if (std::abs(felt.frames[i].delta - dipped) > 1e-6f || felt.frames[i - 1].delta < kFrame - 1e-6f) continue;
    ++dips;
    size_t end = i;
    while (end < felt.frames.size() && std::abs(felt.frames[end].delta - dipped) < 1e-6f) {
      EXPECT_FALSE(felt.frames[end].stopOpen) << "frame " << end;
      ++end;
    }
    EXPECT_EQ(static_cast<int>(end - i), feel.hitStopFrames) << "dip at frame " << i;
    // Time comes back as it was: the director's ramp had ended at or a little past full speed.
    if (end < felt.frames.size()) {
      EXPECT_EQ(felt.frames[end].delta, felt.frames[i - 1].delta) << "after the dip at " << i;
    }
  }
  EXPECT_GT(dips, 10);
  EXPECT_GT(felt.frames.size(), plain.frames.size());  // the dips cost frames, not game time
  // The stops open, and are answered, at the same game seconds: within the one frame that a
  // dip moves the frame boundaries by.
  for (const char* kind : {"stop", "select", "level"}) {
    const std::vector<double> a = TimesOf(plain, kind), b = TimesOf(felt, kind);
    ASSERT_EQ(a.size(), b.size()) << kind;
    for (size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(b[k] - a[k], 0, kFrame + 1e-4) << kind << " " << k;
  }
}

TEST(FeelLevels, AStopsSlowTimeIsTheDirectorsAlone) {
  const Played& plain = Right(Plain, "plain");
  const Played& felt = Right(Shipped, "shipped");
  // Frame for frame from each stop's opening to its answer, time runs as it does without the feel.
  std::vector<std::vector<float>> a, b;
  for (const Played* p : {&plain, &felt}) {
    auto& out = p == &plain ? a : b;
    long open = -1;
    for (const Stamped& s : p->records) {
      if (s.record.kind == "stop") open = s.index;
      if (s.record.kind != "select" || open < 0) continue;
      out.emplace_back();
      for (long i = open; i <= s.index + 20; ++i) out.back().push_back(p->frames[i].delta);
      open = -1;
    }
  }
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[k]) << "stop " << k;
}

TEST(FeelLevels, EnemiesStruckFlashTheVictimColour) {
  const Played& felt = Right(Shipped, "shipped");
  const FeelSettings& feel = ShippedFeel();
  int deaths = 0;
  for (const Stamped& s : felt.records) {
    if (s.record.kind != "death" || s.record.Str("tag") != contract::tag::Enemy) continue;
    ++deaths;
    EXPECT_TRUE(s.flashed) << s.record.Str("object") << " at frame " << s.record.frame;
    if (s.flashed) {
      EXPECT_EQ(s.flash, feel.victimFlash) << s.record.Str("object");
    }
  }
  EXPECT_GT(deaths, 20);
}

TEST(FeelLevels, ShakesShowInTheTraceAndSettle) {
  // With time left alone, frames line up with a run without any feel: the camera differs only by
  // the shakes, which start at impacts and die away.
  const Played& plain = Right(Plain, "plain");
  const Played& shaken = Right(ShakeOnly, "shake");
  ASSERT_EQ(plain.frames.size(), shaken.frames.size());
  float largest = 0;
  long shakenFrames = 0;
  for (size_t i = 0; i < plain.frames.size(); ++i) {
    const float off = glm::length(shaken.frames[i].cameraFromRig - plain.frames[i].cameraFromRig);
    largest = std::max(largest, off);
    if (off > 0) ++shakenFrames;
    // The trace writes where the shaken camera is.
    if (off > 0.05f) {
      EXPECT_NE(shaken.traceCamera[i], plain.traceCamera[i]) << i;
    }
  }
  EXPECT_GT(largest, 0.1f);
  EXPECT_GT(shakenFrames, 60);
  EXPECT_LT(shakenFrames, static_cast<long>(plain.frames.size()) / 4);  // impacts, not the whole game
  EXPECT_EQ(shaken.lines, plain.lines);
}

// Every kind of impact the levels hold shakes the camera: a lost call site would leave one still.
TEST(FeelLevels, EachImpactShakesTheCameraSomewhereInTheLevels) {
  const Played& plain = Right(Plain, "plain");
  const Played& shaken = Right(ShakeOnly, "shake");
  for (const Impact impact : {Impact::explosion, Impact::hulkSmash, Impact::superPunch, Impact::heavyHit}) {
    SCOPED_TRACE(ImpactName(impact));
    int shakes = 0;
    for (const Stamped& s : shaken.records) {
      if (s.record.kind != "shake" || s.record.Str("impact") != ImpactName(impact)) continue;
      ++shakes;
      // The camera leaves the plain run's path within a few frames of it.
      bool moved = false;
      for (long i = s.index; i < s.index + 6 && i < static_cast<long>(plain.frames.size()); ++i)
        moved = moved || shaken.frames[i].camera != plain.frames[i].camera;
      EXPECT_TRUE(moved) << "shake at frame " << s.record.frame;
    }
    EXPECT_GT(shakes, 0);
  }
  for (const Stamped& s : plain.records) EXPECT_NE(s.record.kind, "shake");  // no amplitude, no shake
}

TEST(FeelLevels, PraiseBannersLeaveTheHeroAndTheEnemiesInSight) {
  const Played& felt = Right(Shipped, "shipped");
  EXPECT_GT(felt.bannerFrames, 100);
  EXPECT_TRUE(felt.covered.empty()) << felt.covered.size() << " covered, first " << felt.covered.front();
}

TEST(FeelLevels, TheHeroDiesSlowlyBeforeTryAgainWithTheLossTimedAsBefore) {
  const int levels = 5;
  const Played plain = Play(Player::Policy::Wrong, levels, Plain);
  const Played felt = Play(Player::Policy::Wrong, levels, Shipped);
  const FeelSettings& feel = ShippedFeel();
  EXPECT_EQ(felt.lines, plain.lines);
  int deaths = 0, shot = 0;
  for (const Stamped& s : felt.records) {
    if (s.record.kind != "death" || s.record.Str("tag") == contract::tag::Enemy || s.record.Str("object") != "Hero")
      continue;
    ++deaths;
    long shown = s.index;
    while (shown < static_cast<long>(felt.frames.size()) && !felt.frames[shown].loseShown) ++shown;
    ASSERT_LT(shown, static_cast<long>(felt.frames.size()));
    // The slow moment plays in real frames, at the set scale, before the lose screen.
    const long slow = shown - s.index;
    EXPECT_GE(slow, static_cast<long>(feel.deathSeconds * 60) - 1) << "death at frame " << s.record.frame;
    EXPECT_LE(slow, static_cast<long>(feel.deathSeconds * 60) + 2);
    EXPECT_NEAR(felt.frames[s.index + slow / 2].delta, kFrame * feel.deathScale, 1e-6f);
    if (s.record.Str("cause") == contract::tag::Bullet) {
      ++shot;
      EXPECT_TRUE(s.flashed);
      EXPECT_EQ(s.flash, feel.heroFlash);
    }
  }
  EXPECT_GE(deaths, levels);
  EXPECT_GT(shot, 0);  // a shot hero flashes red
  for (const Stamped& s : plain.records)
    if (s.record.kind == "death" && s.record.Str("object") == "Hero") {
      long shown = s.index;
      while (!plain.frames[shown].loseShown) ++shown;
      EXPECT_EQ(shown, s.index);  // without the feel the lose screen comes with the death
    }
}

}  // namespace
