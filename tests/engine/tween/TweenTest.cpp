/*
 * Drives tweens by stepping a World in frames of 1/60 s and checks when they step, finish and
 * stop. A tween is started through Tweens on a target object, then given its ease, delay and
 * completion through the returned handle; nothing moves until the next frame. Durations turn into
 * frame counts, so 0.5 s must end on frame 30, neither earlier nor later. The tests also pin down
 * the order within a frame, since callbacks may start or cancel tweens while the others are being
 * stepped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;

// Members are initialised in the order written: the world needs the registry, and the references
// below need the world. Each test gets a new fixture, so no tweens carry over between tests.
struct TweenTest : ::testing::Test {
  TypeRegistry types;
  World world{types};
  Tweens& tweens = Tweens::Of(world);
  SceneObject& a = world.CreateObject("a");
  SceneObject& b = world.CreateObject("b");

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  long frame() const { return world.time().frameCount; }
};
}  // namespace

TEST_F(TweenTest, OfReturnsTheSameFacility) { EXPECT_EQ(&Tweens::Of(world), &tweens); }

TEST_F(TweenTest, EachEasingStartsNearFromAndEndsExactlyOnToAtItsDuration) {
  for (Ease e : AllEases()) {
    std::vector<float> steps;
    long doneAt = -1;
    // The world keeps counting frames across the eases, so the end is measured from here.
    const long start = frame();
    tweens.Value(a, 2, 12, 0.5f, [&](float v) { steps.push_back(v); }).SetEase(e).OnComplete([&] { doneAt = frame(); });
    EXPECT_TRUE(steps.empty()) << "no step before the first frame";
    Frames(40);
    // Stops the test when the count is wrong, since front() and back() below need at least one
    // step.
    ASSERT_EQ(steps.size(), 30u) << EaseName(e);  // 0.5 s at 60 frames a second
    EXPECT_EQ(doneAt, start + 30) << EaseName(e);
    EXPECT_NEAR(steps.front(), 2 + 10 * Evaluate(e, kFrame / 0.5f), 1e-3f) << EaseName(e);
    EXPECT_EQ(steps.back(), 12.0f) << EaseName(e);
  }
}

// OutElastic swings past its target on the way, so the exact final scale shows that the end value
// is set and not merely approached. The two tweens share a target but end apart: x after 18
// frames, scale after 60.
TEST_F(TweenTest, EachKindLandsExactlyOnItsTarget) {
  a.transform().SetLocalScale(Vec3(1));
  a.transform().SetLocalPosition({3, 4, 5});
  bool scaled = false, moved = false;
  tweens.Scale(a, Vec3(0.6f), 1).SetEase(Ease::OutElastic).OnComplete([&] { scaled = true; });
  tweens.LocalX(a, -530, 0.3f).SetEase(Ease::OutSine).OnComplete([&] { moved = true; });
  Frames(17);
  EXPECT_FALSE(moved);
  Frames(1);  // 0.3 s
  EXPECT_TRUE(moved);
  EXPECT_EQ(a.transform().localPosition(), Vec3(-530, 4, 5));  // only x moves
  EXPECT_FALSE(scaled);
  Frames(42);  // 1 s
  EXPECT_TRUE(scaled);
  EXPECT_EQ(a.transform().localScale(), Vec3(0.6f));
}

// The delay takes 15 frames, so the scale set after frame 10 becomes the start value. After 22
// frames the run is 7 frames old, 0.467 of its length, which gives 2.467; starting from the
// original 1 would give 1.933. Delay and run together end on frame 30.
TEST_F(TweenTest, DelayHoldsTheTweenAndItStartsFromTheValueAtTheDelaysEnd) {
  a.transform().SetLocalScale(Vec3(1));
  long doneAt = -1;
  const long start = frame();
  tweens.Scale(a, Vec3(3), 0.25f).SetDelay(0.25f).OnComplete([&] { doneAt = frame(); });
  Frames(10);
  a.transform().SetLocalScale(Vec3(2));  // changed while waiting: the tween starts from here
  Frames(4);
  EXPECT_EQ(a.transform().localScale(), Vec3(2));
  Frames(8);  // 22 frames: 0.1 s into the run, linear
  EXPECT_NEAR(a.transform().localScale().x, 2 + (3 - 2) * (7 * kFrame / 0.25f), 1e-3f);
  Frames(7);
  EXPECT_EQ(doneAt, -1);
  Frames(1);
  EXPECT_EQ(doneAt, start + 30);
  EXPECT_EQ(a.transform().localScale(), Vec3(3));
}

// Tweens "a", "b" and "c" all end on frame 30, while "d" ends on frame 12. The expected "dabc"
// shows that ties follow the order of creation, not the length of the delay or of the run.
TEST_F(TweenTest, SameFrameCompletionsRunInCreationOrder) {
  std::string order;
  b.transform().SetLocalScale(Vec3(1));
  // All but "d" end at 0.5 s, by different duration and delay mixes.
  tweens.Value(a, 0, 1, 0.5f, nullptr).OnComplete([&] { order += 'a'; });
  tweens.Scale(b, Vec3(2), 0.3f).SetDelay(0.2f).OnComplete([&] { order += 'b'; });
  tweens.Value(a, 0, 1, 0.2f, nullptr).OnComplete([&] { order += 'd'; });
  tweens.LocalX(b, 5, 0.1f).SetDelay(0.4f).OnComplete([&] { order += 'c'; });
  Frames(29);
  EXPECT_EQ(order, "d");
  Frames(1);
  EXPECT_EQ(order, "dabc");
}

// The first tween ends on frame 6. The one its completion starts must wait for frame 7, even
// though it joins the list while frame 6 is still being processed.
TEST_F(TweenTest, ATweenStartedOnCompletionTakesItsFirstStepNextFrame) {
  std::vector<std::pair<long, float>> steps;
  tweens.Value(a, 0, 1, 0.1f, nullptr).OnComplete([&] {
    tweens.Value(a, 10, 20, 0.5f, [&](float v) { steps.emplace_back(frame(), v); });
  });
  Frames(6);
  EXPECT_TRUE(steps.empty());
  Frames(1);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].first, 7);
  EXPECT_NEAR(steps[0].second, 10 + 10 * (kFrame / 0.5f), 1e-3f);
}

TEST_F(TweenTest, CancelStopsEveryTweenOfTheTargetWhereItStands) {
  int aSteps = 0;
  bool aDone = false, bDone = false;
  tweens.Scale(a, Vec3(5), 1).OnComplete([&] { aDone = true; });
  tweens.Value(a, 0, 1, 1, [&](float) { ++aSteps; }).OnComplete([&] { aDone = true; });
  tweens.LocalX(b, 10, 1).OnComplete([&] { bDone = true; });
  Frames(30);
  // Cancelling neither jumps to the target nor rewinds, so this half-way scale must still hold 60
  // frames later.
  const Vec3 heldScale = a.transform().localScale();
  EXPECT_TRUE(tweens.IsTweening(a));
  tweens.Cancel(a);
  EXPECT_FALSE(tweens.IsTweening(a));
  EXPECT_TRUE(tweens.IsTweening(b));
  Frames(60);
  EXPECT_EQ(a.transform().localScale(), heldScale);
  EXPECT_EQ(aSteps, 30);
  EXPECT_FALSE(aDone);
  EXPECT_TRUE(bDone);
  EXPECT_EQ(b.transform().localPosition().x, 10);
}

// Both tweens are due on frame 30, and the one on a was created first. Its completion cancels b
// before b takes its last step, so x stays short of 10. This holds only if each tween is stepped
// and completed in turn; stepping them all before running completions would land b on 10.
TEST_F(TweenTest, CancelFromACompletionStopsALaterTweenOfTheSameFrame) {
  bool bDone = false;
  tweens.Value(a, 0, 1, 0.5f, nullptr).OnComplete([&] { tweens.Cancel(b); });
  tweens.LocalX(b, 10, 0.5f).OnComplete([&] { bDone = true; });
  Frames(40);
  EXPECT_FALSE(bDone);
  EXPECT_LT(b.transform().localPosition().x, 10);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensQuietly) {
  int steps = 0;
  bool done = false;
  tweens.Value(a, 0, 1, 1, [&](float) { ++steps; }).OnComplete([&] { done = true; });
  TweenHandle scale = tweens.Scale(a, Vec3(2), 1);
  Frames(5);
  world.Destroy(a);  // removed at the end of the next frame, which still steps it
  Frames(1);
  EXPECT_EQ(steps, 6);
  // Drops earlier lines, so the check at the end sees only what is logged after the target is
  // gone.
  log::Clear();
  Frames(90);
  EXPECT_EQ(steps, 6);
  EXPECT_FALSE(done);
  EXPECT_FALSE(scale.active());
  EXPECT_EQ(tweens.activeCount(), 0u);
  EXPECT_TRUE(log::Lines().empty());
}

// The duration counts scaled time: 1 s takes 120 frames at half speed and 30 at double. From the
// second case on, x already stands at 1, so the tween has no distance to cover, yet it must still
// last its full duration.
TEST_F(TweenTest, RunsInGameTime) {
  struct Case {
    float timeScale;
    int framesToEnd;
  };
  for (const Case c : {Case{1, 60}, Case{0.5f, 120}, Case{2, 30}}) {
    world.time().timeScale = c.timeScale;
    long doneAt = -1;
    const long start = frame();
    tweens.LocalX(a, 1, 1).OnComplete([&] { doneAt = frame(); });
    Frames(c.framesToEnd - 1);
    EXPECT_EQ(doneAt, -1) << c.timeScale;
    Frames(1);
    EXPECT_EQ(doneAt, start + c.framesToEnd) << c.timeScale;
  }
}

// At the freeze the first tween has run 15 of its 30 frames and the second has 3 of its 18 delay
// frames left. The step count must stay at 15, so a frozen tween does not even repeat its last
// value. Afterwards both go on from where they stood, and the first needs exactly 15 more frames.
TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
  int steps = 0;
  bool done = false;
  tweens.Value(a, 0, 1, 0.5f, [&](float) { ++steps; }).OnComplete([&] { done = true; });
  bool delayedStarted = false;
  tweens.Value(b, 0, 1, 0.1f, [&](float) { delayedStarted = true; }).SetDelay(0.3f);
  Frames(15);
  world.time().timeScale = 0;
  Frames(200);
  EXPECT_EQ(steps, 15);
  EXPECT_FALSE(done);
  EXPECT_FALSE(delayedStarted);
  world.time().timeScale = 1;
  Frames(14);
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(delayedStarted);
}

// Dividing elapsed time by such a duration would give no usable progress. The tween must still
// deliver its end value and complete, on the first frame and not at creation.
TEST_F(TweenTest, ZeroAndNegativeDurationsFinishOnTheFirstFrame) {
  for (float d : {0.0f, -1.0f}) {
    float last = -1;
    bool done = false;
    tweens.Value(a, 0, 7, d, [&](float v) { last = v; }).OnComplete([&] { done = true; });
    Frames(1);
    EXPECT_EQ(last, 7) << d;
    EXPECT_TRUE(done) << d;
  }
}

TEST_F(TweenTest, HandleOfAnEndedTweenDoesNothing) {
  bool late = false;
  TweenHandle h = tweens.Value(a, 0, 1, 0.1f, nullptr);
  EXPECT_TRUE(h.active());
  Frames(10);
  EXPECT_FALSE(h.active());
  // Each call on a dead handle has to return a handle, or the chain would break, and must change
  // nothing.
  h.OnComplete([&] { late = true; }).SetDelay(5).SetEase(Ease::OutBounce).Cancel();
  TweenHandle other = tweens.Value(a, 0, 1, 0.1f, nullptr).OnComplete([&] { late = true; });
  h.Cancel();  // must not reach the newer tween
  Frames(10);
  EXPECT_TRUE(late);
  EXPECT_FALSE(other.active());
  TweenHandle empty;
  empty.SetEase(Ease::InSine).Cancel();
  EXPECT_FALSE(empty.active());
}

TEST_F(TweenTest, CancelledInItsOwnStepItDoesNotComplete) {
  bool done = false;
  // Declared before the tween because the callback captures it by reference and reads it only when
  // a step runs, after the assignment. The value reaches 1 on the last step, so the cancel comes
  // between that step and the completion.
  TweenHandle h;
  h = tweens.Value(a, 0, 1, 0.1f, [&](float v) {
    if (v >= 1) h.Cancel();
  });
  h.OnComplete([&] { done = true; });
  Frames(10);
  EXPECT_FALSE(done);
}

TEST_F(TweenTest, APulseRestartedEveryCycleStaysCancellableWhileACrowdOfTweensComesAndGoes) {
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 40; ++i) {
    crowd.push_back(&world.CreateObject("c" + std::to_string(i)));
    // Durations run from 0.05 s to 0.35 s, so crowd tweens end in batches over the first 21 frames
    // while the pulse and the slow tween keep running.
    tweens.Value(*crowd.back(), 0, 1, 0.05f * static_cast<float>(i % 7 + 1), nullptr);
  }
  // A prop breathing: each half cycle cancels what is left and starts the next.
  std::function<void()> pulse = [&] {
    // On a restart this runs inside the completion of the tween that has just ended on the same
    // target, so Cancel must cope with being called from there.
    tweens.Cancel(a);
    tweens.Scale(a, Vec3(a.transform().localScale().x > 1.5f ? 1.0f : 2.0f), 0.25f).OnComplete([&] { pulse(); });
  };
  pulse();
  // At 3 s this lasts 180 frames, so it is still running when it is cancelled after 120.
  TweenHandle slow = tweens.LocalX(b, 10, 3);
  Frames(90);  // six half cycles; every crowd tween has ended
  EXPECT_TRUE(tweens.IsTweening(a));
  EXPECT_TRUE(slow.active()) << "a tween outlives the ones that ended around it";
  for (SceneObject* c : crowd) {
    EXPECT_FALSE(tweens.IsTweening(*c));
    tweens.LocalX(*c, 1, 1);
    tweens.Cancel(*c);
    EXPECT_FALSE(tweens.IsTweening(*c)) << c->name() << ": a new tween after ended ones is still cancelled";
  }
  tweens.Cancel(a);
  EXPECT_FALSE(tweens.IsTweening(a));
  const Vec3 held = a.transform().localScale();
  Frames(30);
  EXPECT_EQ(a.transform().localScale(), held);
  slow.Cancel();
  EXPECT_FALSE(slow.active());
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// A step or begin callback that starts many tweens moves the tween list under itself; the
// callback and the tween it belongs to must come through intact. The callbacks are small enough
// to be held inside their entries: run from where an entry used to be, they would read freed
// memory (which the sanitizer build reports).
TEST_F(TweenTest, CallbacksThatStartManyTweensKeepTheirOwnStateAndTween) {
  // Run adds 300 tweens on the other object, enough to make a growing list move its entries. Here
  // it is called five times: on three steps of the first tween, in the begin callback and on the
  // last step of the second. The counts in seen show that each callback ran as often as it should.
  struct Flood {
    Tweens* tweens;
    SceneObject* other;
    std::vector<int> seen;
    void Run() {
      for (int i = 0; i < 300; ++i) tweens->Value(*other, 0, 1, 1, nullptr);
    }
  } flood{&tweens, &b, {}};
  Flood* f = &flood;
  // Each reads what it holds after the flood, from wherever it runs.
  tweens.Value(a, 0, 1, 0.05f, [f](float) { f->Run(), f->seen.push_back(1); });
  tweens
      .Custom(
          a, 0.05f, [f](SceneObject&) { f->Run(), f->seen.push_back(2); },
          [f](SceneObject&, float k) {
            // The comma joins both calls under the if, so the flood and the mark happen only on
            // the final step, where k reaches 1.
            if (k >= 1) f->Run(), f->seen.push_back(3);
          })
      .OnComplete([f] { f->seen.push_back(4); });
  Frames(5);
  const std::vector<int>& seen = flood.seen;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 3) << "a step each frame until it ends";
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 2), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 3), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 4), 1) << "its completion still runs";
  EXPECT_FALSE(tweens.IsTweening(a));
}
