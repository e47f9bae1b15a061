/*
 * Checks the easing curves that Evaluate computes, as functions from progress to an eased share.
 * Two tests sweep the list from AllEases for end values and for jumps, so a curve added to that
 * list is covered by them at once. Others compare chosen curves with fixed values or test whether
 * they rise steadily or overshoot. The last one ties the entries of EnumEntries to AllEases and
 * EaseName, index by index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (Ease e : AllEases()) {
    EXPECT_EQ(Evaluate(e, 0), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1), 1.0f) << EaseName(e);
    // Outside [0, 1] the curve holds its end value.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 3), 1.0f) << EaseName(e);
    // Every ordered comparison with NaN is false, so a range check made only of t < 0 and t > 1
    // would let it through.
    EXPECT_EQ(Evaluate(e, NAN), 0.0f) << EaseName(e);
  }
}

TEST(Ease, KnownValuesInside) {
  // Values worked out by hand from the closed forms.
  struct Case {
    Ease ease;
    float t;
    float want;
  };
  // OutBack at 0.5 is 1 - 0.3377 + 0.4254 = 1.0877, past its end value. InBounce mirrors
  // OutBounce, so at 0.5 it is 1 - 0.765625 = 0.234375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
      {Ease::OutBack, 0.5f, 1 - 2.70158f / 8 + 1.70158f / 4},
      {Ease::InBack, 0.5f, 2.70158f / 8 - 1.70158f / 4},
      {Ease::OutBounce, 0.5f, 0.765625f},        // second arc: 7.5625 (0.5 - 1.5/2.75)^2 + 0.75
      {Ease::OutBounce, 0.2f, 7.5625f * 0.04f},  // first arc
      {Ease::InBounce, 0.5f, 1 - 0.765625f},
      {Ease::OutElastic, 0.5f, 1 + std::sin(4.25f * 2 * 3.14159265f / 3) / 32},
      {Ease::InOutElastic, 0.5f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, CurvesHaveNoJumps) {
  // A wrong constant in a piecewise curve shows up as a step between neighbouring samples.
  constexpr int kSamples = 2000;
  for (Ease e : AllEases()) {
    float worst = 0;
    for (int i = 0; i < kSamples; ++i) {
      const float a = Evaluate(e, static_cast<float>(i) / kSamples);
      const float b = Evaluate(e, static_cast<float>(i + 1) / kSamples);
      worst = std::max(worst, std::abs(b - a));
    }
    // Samples lie 1/2000 apart, so a limit of 0.02 still admits a slope of up to 40.
    EXPECT_LT(worst, 0.02f) << EaseName(e);
  }
}

TEST(Ease, PlainCurvesRiseSteadilyAndOvershootingOnesPassTheirEnds) {
  const Ease monotone[] = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                           Ease::OutCubic, Ease::InOutCubic, Ease::InSine,   Ease::OutSine,   Ease::InOutSine,
                           Ease::InExpo,   Ease::OutExpo,    Ease::InOutExpo};
  for (Ease e : monotone) {
    // Starting from 0 makes the first comparison also reject a negative value.
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
      const float v = Evaluate(e, i / 100.0f);
      EXPECT_GE(v, last) << EaseName(e) << " at " << i;
      EXPECT_LE(v, 1.0f) << EaseName(e);
      last = v;
    }
  }
  // The seeds of -10 and 10 lie well outside the expected values, so the first sample replaces
  // them.
  auto extreme = [](Ease e, bool highest) {
    float best = highest ? -10.0f : 10.0f;
    for (int i = 0; i <= 100; ++i) {
      const float v = Evaluate(e, i / 100.0f);
      best = highest ? std::max(best, v) : std::min(best, v);
    }
    return best;
  };
  // The midpoint alone meets this bound and the next: OutBack gives 1.0877 there and InBack
  // -0.0877.
  EXPECT_GT(extreme(Ease::OutBack, true), 1.05f);
  EXPECT_LT(extreme(Ease::InBack, false), -0.05f);
  EXPECT_GT(extreme(Ease::OutElastic, true), 1.1f);
  EXPECT_LE(extreme(Ease::OutBounce, true), 1.0f);  // bounces off the end, never past it
  EXPECT_GE(extreme(Ease::OutBounce, false), 0.0f);
}

TEST(Ease, NamesMatchTheEnumForContent) {
  const auto entries = EnumEntries(Ease{});
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(entries.size(), AllEases().size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].value, static_cast<int>(AllEases()[i]));
    EXPECT_STREQ(entries[i].name, EaseName(AllEases()[i]));
  }
  EXPECT_STREQ(EaseName(Ease::OutBack), "OutBack");
}
