// The countdown bar of every timed level against its time-out: the bar runs from full to empty
// over the stop and the time-out follows as soon as the physics step that notices it comes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "engine/ui/Slider.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/ShippedCampaign.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kMaxFrames = 60L * 60 * 2;

engine::Content& Shipped() { return testsupport::ShippedContent(); }

// What the first stop of a level showed while nobody tapped.
struct FirstStop {
  bool tutorial = false;
  long opened = -1, empty = -1, timedOut = -1;
  float fullAtOpen = 0;
  float scaleWhenEmpty = 0;  // the global time scale in the frame the bar emptied
};

FirstStop WatchFirstStop(int scene) {
  engine::World world(testsupport::GameRegistry(), 1);
  world.AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
  world.AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
  world.AddSubsystem<engine::PublisherSdk>(world, 0.1f);
  Shipped().Install(world);
  EXPECT_EQ(world.LoadSceneNow(0), "");
  FirstStop s;
  for (long f = 0; f < kMaxFrames && s.timedOut < 0; ++f) {
    world.Step(kFrame);
    if (world.ActiveSceneIndex() == 0 && GameCtrl::Instance) GameCtrl::Instance->latestSceneIDPlayed = scene;
    Gameplay* g = Gameplay::i.get();
    if (!g || world.ActiveSceneIndex() != scene) continue;
    s.tutorial = g->tutorial;
    if (s.tutorial) break;
    const long frame = world.time().frameCount;
    if (s.opened < 0 && g->timeStopOpen() && g->countDown && g->countDown->gameObject().activeInHierarchy()) {
      s.opened = frame;
      s.fullAtOpen = g->countDown->normalizedValue();
    }
    if (s.opened >= 0 && s.empty < 0 && g->countDown && g->countDown->normalizedValue() <= 0) {
      s.empty = frame;
      s.scaleWhenEmpty = world.time().timeScale;
    }
    for (const auto* r : world.runLog().OfKind("select"))
      if (r->frame == frame && r->Bool("timedOut")) s.timedOut = frame;
  }
  world.Quit();
  return s;
}

TEST(CountdownLevels, TheBarEmptiesWhenTheTimeOutIsDueNotASecondBefore) {
  int timed = 0;
  for (int scene = 1; scene < static_cast<int>(Shipped().sceneNames().size()); ++scene) {
    SCOPED_TRACE(Shipped().sceneNames()[static_cast<size_t>(scene)]);
    const FirstStop s = WatchFirstStop(scene);
    if (s.tutorial) continue;
    ++timed;
    ASSERT_GE(s.opened, 0) << "the first stop never opened";
    ASSERT_GE(s.timedOut, 0) << "the first stop never timed out";
    ASSERT_GE(s.empty, 0) << "the bar never emptied before the time-out";
    EXPECT_GT(s.fullAtOpen, 0.99f) << "the bar starts full";
    // The time-out is noticed at a physics step, and at the stop's time scale those come a
    // real 0.02 / scale seconds apart: that much, and no more, may lie between the two.
    const double gap = (s.timedOut - s.empty) * static_cast<double>(kFrame);
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 0.02 / s.scaleWhenEmpty + 1.5 * kFrame)
        << "the bar was empty " << gap << " s before the time-out (frames " << s.empty << " and " << s.timedOut
        << ", time scale " << s.scaleWhenEmpty << ")";
  }
  EXPECT_GE(timed, 10);
}

}  // namespace
