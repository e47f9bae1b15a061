// The hulk charge: the hero takes hulk form if he is not in it, plays the charge, runs at 12
// while it plays, and after the stomp stands a second and runs on at 4.
#include <gtest/gtest.h>

#include "tests/game/hero/HeroRig.h"

using namespace engine;
using herotest::HeroRig;
using herotest::kFrame;

namespace {
size_t Effects(const HeroRig& rig) {
  size_t n = 0;
  for (const auto& o : rig.world->objects())
    if (o->alive() && o->name() == "HulkFX") ++n;
  return n;
}
}  // namespace

TEST(HulkAttack, TakesHulkFormOnlyWhenNeededAndPlaysTheCharge) {
  for (bool startHulk : {false, true}) {
    SCOPED_TRACE(startHulk ? "already hulk" : "normal form");
    HeroRig rig;
    rig.Begin();
    if (startHulk) rig.hero->SwitchHulk();
    const size_t before = Effects(rig);
    rig.hero->InstantiateHulkAttack();
    EXPECT_TRUE(rig.hero->hulkMode);
    EXPECT_EQ(rig.hero->gameObject().tag(), "Power");
    EXPECT_EQ(rig.hero->anim.get(), rig.hulkModel->GetComponent<Animator>());
    EXPECT_TRUE(rig.anim().IsName("hulkattacking"));
    EXPECT_EQ(Effects(rig) - before, startHulk ? 0u : 1u) << "a switch only when he was not the hulk";
  }
}

TEST(HulkAttack, ChargesAtTwelveUntilTheStompThenStandsAndRunsOnAtFour) {
  HeroRig rig;
  rig.Waypoint("Path", {0, 0, 200});
  rig.Begin();
  rig.hero->InstantiateHulkAttack();
  rig.Step(30);
  EXPECT_EQ(rig.hero->speed, 12);
  const float z0 = rig.position().z;
  rig.Step(30);
  EXPECT_NEAR(rig.position().z - z0, 12 * 30 * kFrame, 0.05f);
  rig.hero->InstantiateAttack();
  EXPECT_TRUE(rig.hero->h_attack);
  EXPECT_EQ(rig.hero->speed, 4);
  const float z1 = rig.position().z;
  rig.Step(57);
  EXPECT_NEAR(rig.position().z, z1, 1e-4f) << "stands for a second";
  rig.Step(63);
  EXPECT_GT(rig.position().z, z1 + 0.5f);
  EXPECT_EQ(rig.hero->speed, 4) << "the charge state no longer speeds him up after a stomp";
}
