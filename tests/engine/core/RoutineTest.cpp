/*
 * Checks when coroutines started by a behaviour run, wait and end. StartRoutine runs the first
 * segment at once, and each World::Step may then resume routines whose wait is over. Waits follow
 * game time or real time, and end early when the owner is deactivated, destroyed or told to stop.
 * Delayed calls by operation name are checked the same way, by counting frames of one sixtieth of
 * a second.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
struct Timer : Behaviour {
  static void Describe(TypeBuilder<Timer>&) {}
  std::vector<double> marks;  // game time at each resumption
  int segments = 0;
  Routine GameWait(float s) {
    ++segments;
    co_await WaitSeconds(s);
    ++segments;
    // Reads the unscaled clock, so a wait in game time can be measured in real seconds: one game
    // second at scale 0.5 is marked near 2.0.
    marks.push_back(world().time().unscaledTime);
  }
  Routine RealWait(float s) {
    ++segments;
    co_await WaitRealSeconds(s);
    ++segments;
    marks.push_back(world().time().unscaledTime);
  }
  // Counts before each wait, so segments shows how many loop passes have begun; the last
  // resumption only ends the loop.
  Routine Frames() {
    for (int i = 0; i < 3; ++i) {
      ++segments;
      co_await NextFrame();
    }
  }
};

constexpr float kFrame = 1.0f / 60;

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { types.Register<Timer>("Timer"); }
  TypeRegistry types;
};
}  // namespace

TEST_F(Routines, FirstSegmentRunsInsideStart) {
  World world(types);
  auto& t = world.CreateObject("t").AddComponent<Timer>();
  t.StartRoutine(t.GameWait(1));
  // No Step has run yet, so this one segment came from StartRoutine itself.
  EXPECT_EQ(t.segments, 1);
}

TEST_F(Routines, WaitsUnderTimeScales) {
  struct Case {
    float scale;
    bool real;
    double expectAt;  // real seconds at resumption; < 0 means never within 5 s
  };
  // A game wait lasts its seconds divided by the scale, 1 / 0.5 = 2, and never ends at scale 0; a
  // real wait takes 1 second at every scale.
  const Case cases[] = {{1.0f, false, 1.0}, {0.5f, false, 2.0}, {0.0f, false, -1},
                        {1.0f, true, 1.0},  {0.5f, true, 1.0},  {0.0f, true, 1.0}};
  for (const Case& c : cases) {
    World world(types);
    world.time().timeScale = c.scale;
    auto& t = world.CreateObject("t").AddComponent<Timer>();
    t.StartRoutine(c.real ? t.RealWait(1) : t.GameWait(1));
    // At most 300 frames of 1/60 s, which is 5 seconds, and fewer once the routine has resumed.
    for (int i = 0; i < 300 && t.marks.empty(); ++i) world.Step(kFrame);
    if (c.expectAt < 0) {
      EXPECT_TRUE(t.marks.empty()) << "scale " << c.scale;
    } else {
      ASSERT_EQ(t.marks.size(), 1u) << "scale " << c.scale << " real " << c.real;
      // A routine resumes only on a frame, so it may be up to one frame away from the exact time.
      EXPECT_NEAR(t.marks[0], c.expectAt, kFrame + 1e-6) << "scale " << c.scale << " real " << c.real;
    }
  }
}

TEST_F(Routines, NextFrameResumesOncePerFrame) {
  World world(types);
  auto& t = world.CreateObject("t").AddComponent<Timer>();
  t.StartRoutine(t.Frames());
  world.Step(kFrame);
  // One segment ran at the start and one in this frame.
  EXPECT_EQ(t.segments, 2);
  world.Step(kFrame);
  world.Step(kFrame);
  world.Step(kFrame);
  // The first of the three further frames runs the third segment, the next ends the loop, and the
  // last finds nothing to resume.
  EXPECT_EQ(t.segments, 3);
}

TEST_F(Routines, EndWhenObjectDeactivatedOrDestroyedOrStopped) {
  struct Counter : Behaviour {
    static void Describe(TypeBuilder<Counter>&) {}
    int* resumed = nullptr;
    Routine Run() {
      co_await WaitSeconds(0.1f);
      ++*resumed;
    }
  };
  types.Register<Counter>("Counter");
  for (int how = 0; how < 3; ++how) {
    int resumed = 0;  // outlives the behaviour, so a destroyed owner can be checked too
    World world(types);
    auto& o = world.CreateObject("t");
    auto& t = o.AddComponent<Counter>();
    t.resumed = &resumed;
    t.StartRoutine(t.Run());
    // One frame is about 0.017 s, so the routine is still inside its 0.1 s wait when it is ended
    // below.
    world.Step(kFrame);
    if (how == 0) o.SetActive(false);
    if (how == 1) world.Destroy(o);
    if (how == 2) t.StopAllRoutines();
    world.Step(kFrame);  // the destroy takes effect at the end of this frame
    // Activating the object again must not revive the routine that ended with the deactivation.
    if (how == 0) o.SetActive(true);
    // Twenty frames are about 0.33 s, long past the wait, so a routine still alive would have
    // counted by now.
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(resumed, 0) << "case " << how;
  }
}

TEST_F(Routines, RoutineMayDeactivateItsOwnObject) {
  struct SelfStop : Behaviour {
    static void Describe(TypeBuilder<SelfStop>&) {}
    int after = 0;
    Routine Run() {
      co_await NextFrame();
      gameObject().SetActive(false);
      ++after;  // the segment finishes; the routine is ended at its next wait
      co_await NextFrame();
      ++after;
    }
  };
  types.Register<SelfStop>("SelfStop");
  World world(types);
  auto& s = world.CreateObject("s").AddComponent<SelfStop>();
  s.StartRoutine(s.Run());
  // Enough frames for the second wait to finish if the routine had survived, which would make the
  // count 2.
  for (int i = 0; i < 5; ++i) world.Step(kFrame);
  EXPECT_EQ(s.after, 1);
}

TEST_F(Routines, InvokeCallsOperationAfterGameDelay) {
  struct Caller : Behaviour {
    int calls = 0;
    void Ping() { ++calls; }
    // Invoke finds the method by the name given here, not by its C++ name.
    static void Describe(TypeBuilder<Caller>& t) { t.Op("Ping", &Caller::Ping); }
  };
  types.Register<Caller>("Caller");
  World world(types);
  auto& c = world.CreateObject("c").AddComponent<Caller>();
  c.Invoke("Ping", 0.5f);
  EXPECT_TRUE(c.IsInvoking("Ping"));
  // 29 frames are about 0.483 s, just short of the delay. The two steps further down bring it to
  // about 0.517 s, which leaves a frame of slack for rounding.
  for (int i = 0; i < 29; ++i) world.Step(kFrame);
  EXPECT_EQ(c.calls, 0);
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(c.calls, 1);
  c.Invoke("Ping", 0.1f);
  c.CancelInvoke();
  // Half a second, well beyond the cancelled delay of 0.1 s.
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  EXPECT_EQ(c.calls, 1);
}
