// The rocket punch: homing flight, the burst on the first enemy, the 2 s self-burst and the
// prop rule of level 999.
#include "tests/game/powers/PowerRig.h"

using namespace powertest;

namespace {
// Launches punches and counts their results. Bursts() sees only effects that still exist, so it
// falls again when one expires; Pulses() counts every record kept since the test began.
class RocketPunch : public PowerRig {
 protected:
  // A punch copy at `at`, facing world +z, homing on `target`.
  PunchController& Launch(SceneObject& templ, Vec3 at, SceneObject* target) {
    SceneObject& copy = world->Instantiate(templ, at, Quat{1, 0, 0, 0});
    auto& fist = *copy.GetComponent<PunchController>();
    if (target) fist.target = &target->transform();
    return fist;
  }
  size_t Bursts() const { return Named("Boom").size(); }
  size_t Pulses() const { return haptics->records.size(); }
};
}  // namespace

// At 10 units per second the fist covers 20 units in 2 s, so it can't reach the enemy at z = 30
// and the self-burst is what ends it.
TEST_F(RocketPunch, TargetGoneInFlightStopsThereAndBurstsAtTwoSeconds) {
  SceneObject& enemy = Enemy("guard", {0, 0, 30});
  Ref<PunchController> fist(&Launch(PunchTemplate(), {0, 1, 0}, &enemy));
  StepTo(0.5);
  const Vec3 moving = fist->transform().position();
  EXPECT_GT(moving.z, 3.5f) << "it flies at 10 units per second";
  world->Destroy(enemy);
  // Lets the destruction take hold before the resting position is read.
  Step();
  const Vec3 stopped = fist->transform().position();
  StepTo(1.9);
  ASSERT_TRUE(fist);
  EXPECT_EQ(fist->transform().position(), stopped) << "without a target it neither moves nor turns";
  EXPECT_EQ(Bursts(), 0u);
  StepTo(2.1);
  EXPECT_FALSE(fist) << "the self-burst removes the punch at once";
  ASSERT_EQ(Bursts(), 1u);
  EXPECT_NEAR(glm::length(One("Boom")->transform().position() - stopped), 0.0f, 1e-4f) << "bursts where it stood";
  EXPECT_EQ(Pulses(), 0u) << "a self-burst gives no pulse";
  // Burst at 2 s plus a life of 3 s gives 5 s, so the effect is looked for just before and just
  // after that moment.
  StepTo(4.95);
  EXPECT_EQ(Bursts(), 1u);
  StepTo(5.2);
  EXPECT_EQ(Bursts(), 0u) << "the burst effect lives 3 s";
}

TEST_F(RocketPunch, AHitHidesItSkipsTheSelfBurstAndRemovesItThreeSecondsLater) {
  // The enemy's near face at 9.5 and the fist's radius meet at about 0.9 s of flight.
  SceneObject& first = Enemy("first", {0, 1, 10});
  SceneObject& second = Enemy("second", {0, 1, 13});
  // Homing on the second enemy sends the fist straight through the first, which is hit without
  // being the target.
  Ref<PunchController> fist(&Launch(PunchTemplate(), {0, 1, 0}, &second));
  double hitAt = -1;
  while (now() < 6 && fist) {
    Step();
    // Keeps the first frame in which the hit shows. The loop then runs on until the fist is gone,
    // so now() afterwards is the time of its removal.
    if (hitAt < 0 && fist && fist->hit()) hitAt = now();
  }
  ASSERT_GT(hitAt, 0.8) << "the fist touched the first enemy in its way";
  EXPECT_LT(hitAt, 1.1);
  (void)first;
  EXPECT_NEAR(now(), hitAt + 3, kFrame + 1e-4) << "removed 3 s after the hit, not at 2 s";
  ASSERT_EQ(haptics->records.size(), 1u) << "one light pulse, for the first enemy only";
  EXPECT_EQ(haptics->records[0].pulse, HapticPulse::Light);
}

TEST_F(RocketPunch, AfterAHitItFliesOnInvisibleAndLaterEnemiesChangeNothing) {
  Enemy("first", {0, 1, 10});
  SceneObject& second = Enemy("second", {0, 1, 16});
  Ref<PunchController> fist(&Launch(PunchTemplate(), {0, 1, 0}, &second));
  StepTo(1.2);
  ASSERT_TRUE(fist && fist->hit());
  EXPECT_FALSE(fist->gameObject().GetComponentInChildren<MeshRenderer>()->visible());
  EXPECT_EQ(Bursts(), 1u);
  StepTo(2.5);
  ASSERT_TRUE(fist);
  EXPECT_GT(fist->transform().position().z, 15.0f) << "it keeps flying after the hit";
  // The first burst's effect lasts until about 3.9 s, so it is still counted here and a second
  // burst would make 2.
  EXPECT_EQ(Bursts(), 1u) << "neither the second enemy nor the 2 s call burst it again";
  EXPECT_EQ(Pulses(), 1u);
}

struct PropCase {
  const char* name;
  int idLevel;
  bool burstsOnProp;
};

void PrintTo(const PropCase& c, std::ostream* os) { *os << c.name; }

class RocketPunchOnProps : public RocketPunch, public ::testing::WithParamInterface<PropCase> {};

// The solid template has a dynamic body and a knuckle that isn't a trigger, so the crate is met as
// a collision. The homing target at z = 60 is out of reach and only keeps the fist on its line.
TEST_P(RocketPunchOnProps, BurstsOnAPropOnlyInLevel999AndStillSelfBurstsAtTwoSeconds) {
  director->idLevel = GetParam().idLevel;
  SceneObject& crate = Prop("crate", {0, 1, 10});
  crate.GetComponent<Rigidbody>()->SetIsKinematic(false);  // solid contacts need a moving body
  SceneObject& far = Enemy("far", {0, 1, 60});
  Ref<PunchController> fist(&Launch(PunchTemplate(true), {0, 1, 0}, &far));
  StepTo(1.3);
  ASSERT_TRUE(fist);
  const bool hidden = !fist->gameObject().GetComponentInChildren<MeshRenderer>()->visible();
  EXPECT_EQ(hidden, GetParam().burstsOnProp);
  EXPECT_EQ(Bursts(), GetParam().burstsOnProp ? 1u : 0u);
  EXPECT_FALSE(fist->hit()) << "a prop is not a hit";
  StepTo(2.1);
  EXPECT_FALSE(fist) << "the 2 s burst still removes it at once";
  // The prop's burst at about 1 s is still alive, so the self-burst brings the count to 2. After
  // an enemy hit that second burst would be skipped.
  EXPECT_EQ(Bursts(), GetParam().burstsOnProp ? 2u : 1u);
  EXPECT_EQ(Pulses(), 0u) << "props give no pulse";
}

INSTANTIATE_TEST_SUITE_P(Levels, RocketPunchOnProps,
                         ::testing::Values(PropCase{"Level999", 999, true}, PropCase{"OtherLevel", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The target lies 45 degrees off the starting line and about 11.3 units away, more than the 6
// units flown in 0.6 s, so the fist is still on its way.
TEST_F(RocketPunch, SteersTowardsATargetOffItsLine) {
  SceneObject& side = Enemy("side", {8, 1, 8});
  Ref<PunchController> fist(&Launch(PunchTemplate(), {0, 1, 0}, &side));
  fist->turnSpeed = 3;
  StepTo(0.6);
  ASSERT_TRUE(fist);
  EXPECT_GT(fist->transform().position().x, 0.5f) << "the facing turns towards the target";
  // A sideways part of 0.3 means a turn of more than 17 degrees; facing the target from the start
  // point would give about 0.7.
  EXPECT_GT(fist->transform().forward().x, 0.3f);
}
