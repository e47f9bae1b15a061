/*
 * Checks when animation events fire, by stepping a world in fixed frames and comparing what a
 * recorder received, and in which frame, with times worked out by hand. Each test fills the
 * fixture's controller with states first, then calls Build, then steps. The cases cover time scale
 * and speed, loops, moving to a next state, and events that change the state or destroy the object
 * while they are being fired. Frame lengths are mostly binary fractions such as 0.0625, so that
 * sums of frames land exactly on event times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using animtest::AnimationFixture;
using animtest::Mark;
using animtest::State;

namespace {

// Frame (counted from 1) in which state time first reaches `t`, for frames advancing the
// state by `step` each; an event at 0 fires in the first frame.
long ExpectedFrame(double t, double step) {
  // Without this case an event at 0 would come out as frame 0, but frames are counted from 1.
  if (t <= 0) return 1;
  // With a step of 0.0625, time 0.3 gives 4.8 and so frame 5, while 0.5 gives exactly 8. The small
  // subtraction keeps a quotient a hair above a whole number from rounding up to the next frame.
  return static_cast<long>(std::ceil(t / step - 1e-9));
}

struct ScaleCase {
  float timeScale;
  const char* name;
};

// GoogleTest finds this by name and uses it to print the parameter in its messages in place of raw
// bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class AnimatorEventTiming : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(AnimatorEventTiming, EachEventFiresOnceInTheFrameThatReachesItsTime) {
  AnimationFixture f;
  const float times[] = {0.0f, 0.25f, 0.3f, 0.5f, 0.9f, 1.0f};
  std::vector<AnimationEvent> events;
  for (float t : times) events.push_back(Mark(t, std::to_string(t)));
  f.controller.states = {State("attack", 1.0f, false, "", events)};
  f.Build();
  f.world->time().timeScale = GetParam().timeScale;

  const float realDt = 0.0625f;  // exact in binary, so frame boundaries are exact too
  // 80 frames are 5 s, or 2.5 s of state time at half scale. Both run well past the 1 s state, so
  // an event that fired a second time would show in the hit count.
  f.Frames(80, realDt);

  const double step = realDt * GetParam().timeScale;
  // Fatal on purpose, because the loop below indexes the hits by position.
  ASSERT_EQ(f.recorder->hits.size(), std::size(times));
  for (size_t i = 0; i < std::size(times); ++i) {
    EXPECT_EQ(f.recorder->hits[i].label, std::to_string(times[i]));
    EXPECT_EQ(f.recorder->hits[i].frame, ExpectedFrame(times[i], step)) << "event at " << times[i];
  }
  EXPECT_FALSE(log::Contains("", LogLevel::Error));
}

INSTANTIATE_TEST_SUITE_P(TimeScales, AnimatorEventTiming,
                         ::testing::Values(ScaleCase{1.0f, "scale1"}, ScaleCase{0.5f, "scaleHalf"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorEvents, OneFrameSpanningSeveralEventsFiresThemAllInTimeOrder) {
  AnimationFixture f;
  // Authored out of order: loading puts them in time order, same-time ones keep theirs.
  f.controller.states = {
      State("combo", 1.0f, false, "",
            {Mark(0.3f, "c"), Mark(0.1f, "a"), Mark(0.2f, "b1"), Mark(0.2f, "b2"), Mark(0.5f, "late")})};
  f.Build();
  // A third of a second passes 0.1, 0.2, 0.2 and 0.3 in one frame. The second step reaches about
  // 0.67 and so adds only the event at 0.5.
  f.world->Step(1.0f / 3.0f);
  EXPECT_EQ(f.recorder->labels(), (std::vector<std::string>{"a", "b1", "b2", "c"}));
  f.world->Step(1.0f / 3.0f);
  EXPECT_EQ(f.recorder->labels(), (std::vector<std::string>{"a", "b1", "b2", "c", "late"}));
}

TEST(AnimatorEvents, LoopingStateFiresOncePerCrossingAcrossLoops) {
  struct Case {
    float length, frame;
    int frames;
  };
  // Frames shorter and longer than the loop, and one landing exactly on the loop's end.
  const Case cases[] = {{0.5f, 0.0625f, 40}, {0.25f, 0.3125f, 9}, {0.25f, 0.25f, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << ", frame " << c.frame);
    AnimationFixture f;
    const float e1 = c.length * 0.25f, e2 = c.length * 0.75f;
    f.controller.states = {State("idle", c.length, true, "", {Mark(0, "start"), Mark(e1, "e1"), Mark(e2, "e2")})};
    f.Build();
    f.Frames(c.frames, c.frame);

    // Every crossing of an event, by absolute state time, up to the time played.
    const double played = static_cast<double>(c.frames) * c.frame;
    std::vector<std::pair<double, std::string>> want;
    for (int loop = 0; loop * c.length <= played + 1e-9; ++loop) {
      const double base = loop * static_cast<double>(c.length);
      for (auto [t, label] : {std::pair{0.0, "start"}, std::pair{double(e1), "e1"}, std::pair{double(e2), "e2"}})
        if (base + t <= played + 1e-9) want.emplace_back(base + t, label);
    }
    std::vector<std::string> labels;
    std::vector<long> frames;
    for (const auto& [t, label] : want) {
      labels.push_back(label);
      // Absolute time gives the frame even when one frame covers more than a loop. With length
      // 0.25 and frame 0.3125, the starts at 0 and at 0.25 both belong to frame 1.
      frames.push_back(ExpectedFrame(t, c.frame));
    }
    EXPECT_EQ(f.recorder->labels(), labels);
    std::vector<long> got;
    for (const auto& h : f.recorder->hits) got.push_back(h.frame);
    EXPECT_EQ(got, frames);
  }
}

TEST(AnimatorEvents, ArgumentsReachTheReceiverAndMissingReceiversAreErrors) {
  AnimationFixture f;
  f.controller.states = {State("s", 1.0f, false, "", {{0.1f, "Count", Arg(7)}, {0.2f, "Explode", Arg()}})};
  f.Build();
  // Four frames reach 0.25 s, past both events. The one nobody handles must log exactly one error,
  // naming the operation and the object.
  f.Frames(4, 0.0625f);
  EXPECT_EQ(f.recorder->counts, std::vector<int>{7});
  EXPECT_EQ(log::Count("message 'Explode' to 'model' has no receiver", LogLevel::Error), 1u);
}

TEST(AnimatorEvents, NonLoopingStateMovesToNextCarryingTheRestOfTheFrame) {
  AnimationFixture f;
  f.controller.states = {State("jump", 0.5f, false, "air", {Mark(0.5f, "jump end")}, "land"),
                         State("land", 1.0f, false, "ground", {Mark(0, "land start"), Mark(0.125f, "land step")})};
  f.Build();
  f.world->Step(0.25f);
  EXPECT_EQ(f.animator->currentStateName(), "jump");
  EXPECT_TRUE(f.animator->IsTag("air"));
  // 0.25 + 0.3125 = 0.5625 against a length of 0.5. The remaining 0.0625 is spent in the next
  // state within the same step, so that state's event at 0 fires here as well.
  f.world->Step(0.3125f);  // 0.0625 s past the end of the jump
  EXPECT_EQ(f.animator->currentStateName(), "land");
  EXPECT_TRUE(f.animator->IsTag("ground"));
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.0625);
  EXPECT_EQ(f.recorder->labels(), (std::vector<std::string>{"jump end", "land start"}));
  // Brings the state time to 0.125, exactly the time of the step event.
  f.world->Step(0.0625f);
  EXPECT_EQ(f.recorder->labels(), (std::vector<std::string>{"jump end", "land start", "land step"}));
  f.Frames(8, 0.25f);  // holds the last frame of a state with no next
  EXPECT_EQ(f.animator->currentStateName(), "land");
  EXPECT_FLOAT_EQ(f.animator->normalizedTime(), 1.0f);
  EXPECT_EQ(f.recorder->hits.size(), 3u);
}

TEST(AnimatorEvents, AnEventThatChangesStateStopsTheRestOfTheOldStatesEvents) {
  AnimationFixture f;
  f.controller.states = {
      State("a", 1.0f, false, "", {Mark(0.1f, "a1"), {0.2f, "Play", Arg(std::string("b"))}, Mark(0.3f, "a3")}),
      State("b", 1.0f, false, "", {Mark(0, "b0")})};
  f.Build();
  // The frame reaches past 0.3, but the Play event at 0.2 has already left the state, so a3 is
  // dropped. Unlike a move to the next state, the new one fires nothing until the following step.
  f.world->Step(1.0f / 3.0f);
  EXPECT_EQ(f.animator->currentStateName(), "b");
  EXPECT_EQ(f.recorder->labels(), std::vector<std::string>{"a1"});
  f.world->Step(0.0625f);
  EXPECT_EQ(f.recorder->labels(), (std::vector<std::string>{"a1", "b0"}));
}

TEST(AnimatorEvents, DisabledAnimatorHoldsItsTimeAndFiresNothing) {
  AnimationFixture f;
  f.controller.states = {State("s", 1.0f, false, "", {Mark(0.5f, "half")})};
  f.Build();
  // Takes the state to 0.25 s, half way to the event.
  f.Frames(4, 0.0625f);
  f.animator->SetEnabled(false);
  f.Frames(20, 0.0625f);
  EXPECT_TRUE(f.recorder->hits.empty());
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.25);
  f.object->SetActive(false);
  // The animator is enabled again while its object is inactive, which tests the second reason for
  // not running apart from the first.
  f.animator->SetEnabled(true);
  f.Frames(20, 0.0625f);
  EXPECT_TRUE(f.recorder->hits.empty());  // an inactive object's animator does not run either
  f.object->SetActive(true);
  f.Frames(4, 0.0625f);
  ASSERT_EQ(f.recorder->labels(), std::vector<std::string>{"half"});
  // 4 + 20 + 20 + 4 = 48. Frames spent disabled or inactive still count as world frames, though
  // they add nothing to the state time.
  EXPECT_EQ(f.recorder->hits[0].frame, 48);
}

TEST(AnimatorEvents, DestroyingTheObjectFromAnEventIsSafe) {
  // A component whose operation destroys its own object, so the destruction starts from inside the
  // animator's event firing.
  struct Killer : Behaviour {
    void Kill() { world().Destroy(gameObject()); }
    static void Describe(TypeBuilder<Killer>& b) { b.Op("Kill", &Killer::Kill); }
  };
  AnimationFixture f;
  f.types.Register<Killer>("Killer");
  f.controller.states = {State("s", 0.5f, true, "", {{0.1f, "Kill", Arg()}, Mark(0.2f, "after")})};
  f.Build();
  f.object->AddComponent<Killer>();
  // The Ref turns false once the object is gone, so the test can ask about it without touching the
  // raw pointer.
  Ref<SceneObject> object(f.object);
  f.world->Step(1.0f / 3.0f);
  EXPECT_FALSE(object);
  // The state loops, so an animator still registered would go on firing in these frames.
  f.Frames(3, 0.25f);
  EXPECT_EQ(AnimationSystem::Of(*f.world).count(), 0u);
}

TEST(AnimatorEvents, SpeedScalesStateTime) {
  AnimationFixture f;
  f.controller.states = {State("s", 1.0f, false, "", {Mark(0.5f, "half")})};
  f.controller.states[0].speed = 2;
  f.Build();
  // 2 x 0.5 = 1, so state time runs at the world's pace: seven frames reach 0.4375, and the eighth
  // reaches the event at 0.5.
  f.animator->speed = 0.5f;  // the two cancel out
  f.Frames(7, 0.0625f);
  EXPECT_TRUE(f.recorder->hits.empty());
  f.Frames(1, 0.0625f);
  EXPECT_EQ(f.recorder->labels(), std::vector<std::string>{"half"});
  f.animator->speed = -1;  // counts as 0
  f.Frames(4, 0.0625f);
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.5);
}

}  // namespace
