// Mood bubbles: which picture each show operation puts up, and the pop, hold and shrink that
// end with the copy removed 2.3 to 2.5 s of game time later.
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/characters/EnemyRig.h"

using namespace engine;
using enemytest::EnemyRig;

namespace {
struct ShowCase {
  const char* name;
  // A pointer to a member function, so one test body can run every show operation.
  void (EmojiController::*show)();
  int picture;
  float drop;  // how far the bubble moves down when shown
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class EmojiShow : public ::testing::TestWithParam<ShowCase> {};

// No frame runs between the show call and the checks, so they see the starting state of the pop: x
// and y at zero, z left at 1.
TEST_P(EmojiShow, ShowsItsPictureAndPopsFromAFlatStart) {
  const ShowCase& c = GetParam();
  EnemyRig rig;
  rig.Step();
  SceneObject& copy = rig.world->Instantiate(*rig.bubble, Vec3(1, 2.5f, 3));
  EmojiController& bubble = *copy.GetComponent<EmojiController>();
  (bubble.*c.show)();
  EXPECT_EQ(rig.Mood(bubble), c.picture);
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2.5f - c.drop, 3));
  EXPECT_EQ(bubble.emojiContainer->transform().localScale(), Vec3(0, 0, 1));
}

// Only the dead bubble is lowered: made at a height of 2.5, it ends up at 2.0.
INSTANTIATE_TEST_SUITE_P(Moods, EmojiShow,
                         ::testing::Values(ShowCase{"Wtf", &EmojiController::ShowWtf, 0, 0},
                                           ShowCase{"Cry", &EmojiController::ShowCry, 1, 0},
                                           ShowCase{"Dead", &EmojiController::ShowDead, 3, 0.5f},
                                           ShowCase{"Happy", &EmojiController::ShowHappy, 4, 0},
                                           ShowCase{"Thinking", &EmojiController::ShowThinking, 6, 0},
                                           ShowCase{"Confused", &EmojiController::ShowConfused, 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(Emoji, EveryBubbleGrowsHoldsShrinksAndIsGoneWithinItsLifetime) {
  // Start values that any measured life replaces, so the first seed sets both.
  double shortest = 1e9, longest = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    EnemyRig rig(seed);
    rig.Step();
    SceneObject& copy = rig.world->Instantiate(*rig.bubble, Vec3(0, 2.5f, 0));
    // This reference turns false when the bubble is destroyed, which is what ends the loop below.
    Ref<SceneObject> alive(&copy);
    EmojiController& bubble = *copy.GetComponent<EmojiController>();
    Ref<SceneObject> container = bubble.emojiContainer;
    const double t0 = rig.world->time().time;
    bubble.ShowHappy();
    float peak = 0;
    double heldFrom = -1;
    // The limit of 3 s lies beyond the longest allowed life, so a bubble that is never removed
    // fails the assertion instead of hanging the test.
    while (alive && rig.world->time().time - t0 < 3) {
      rig.Step();
      if (!container) continue;  // gone with the bubble
      const Vec3 scale = container->transform().localScale();
      peak = std::max(peak, scale.x);
      // Records the first frame at exactly the held size. If that size is never reached, heldFrom
      // stays -1 and fails its lower bound.
      if (heldFrom < 0 && scale == Vec3(0.65f)) heldFrom = rig.world->time().time - t0;
    }
    ASSERT_FALSE(alive) << "seed " << seed;
    const double life = rig.world->time().time - t0;
    shortest = std::min(shortest, life);
    longest = std::max(longest, life);
    EXPECT_GE(life, 2.3 - 1e-6) << "seed " << seed;
    // Time is sampled only after whole frames, hence the slack of two frames on the upper bounds.
    // The 0.2 s between the bounds is the room for the random delay.
    EXPECT_LE(life, 2.5 + 2 * enemytest::kFrame) << "seed " << seed;
    EXPECT_GE(heldFrom, 0.8 - 1e-6);
    EXPECT_LE(heldFrom, 1.0 + 2 * enemytest::kFrame);
    EXPECT_GT(peak, 0.6f);
  }
  // With a fixed delay the twelve seeds would all live equally long.
  EXPECT_GT(longest - shortest, 0.03) << "the pop delay is drawn per bubble";
}

TEST(Emoji, BubblesStayWhereTheyWereMadeAndOutliveTheirCharacter) {
  EnemyRig rig;
  EnemyController& guard = rig.Enemy("Guard", {0, 0, 10});
  rig.Begin();
  guard.ConfusedTarget();
  // Moved between the two bubbles: the first must stay at x = 0 while the second appears at x = 4,
  // lowered by 0.5 as a death bubble.
  guard.transform().SetPosition({4, 0, 10});
  guard.Dead();
  ASSERT_EQ(rig.Bubbles().size(), 2u);
  EXPECT_EQ(rig.Bubbles()[0]->transform().position(), Vec3(0, 2.5f, 10));
  EXPECT_EQ(rig.Bubbles()[1]->transform().position(), Vec3(4, 2.0f, 10));
  rig.world->Destroy(guard.gameObject());
  // 1.5 s is short of the shortest life of 2.3 s, so both bubbles must still be there. The further
  // 1.1 s make 2.6 s, past the longest life of 2.5 s.
  rig.StepSeconds(1.5);
  EXPECT_EQ(rig.Bubbles().size(), 2u);
  rig.StepSeconds(1.1);
  EXPECT_EQ(rig.Bubbles().size(), 0u);
}
