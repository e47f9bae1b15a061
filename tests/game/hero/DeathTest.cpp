// Death, the ragdoll, the contacts that kill the hero, and the hulk form's punch probe.
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/hero/HeroRig.h"

using namespace engine;
using herotest::HeroRig;

namespace {
// What Dead leaves behind, to compare one call with two.
struct DeathState {
  // The defaulted comparison covers every member, so a field added here is compared without
  // further work. Snapshot and the literal in the first test fill the struct by position and must
  // follow the same order.
  bool dead, stopGame, animEnabled, rootCollider, pieceCollider, pieceGravity, pieceBody;
  float timeScale;
  bool operator==(const DeathState&) const = default;
};

// The component pointers are dereferenced unchecked: the rig must give the hero a CapsuleCollider
// and the piece a BoxCollider and a Rigidbody.
DeathState Snapshot(HeroRig& rig) {
  return {rig.hero->dead,
          rig.director->stopGame,
          rig.anim().enabled(),
          rig.hero->gameObject().GetComponent<CapsuleCollider>()->enabled(),
          rig.piece->GetComponent<BoxCollider>()->enabled(),
          rig.piece->GetComponent<Rigidbody>()->useGravity(),
          rig.piece->GetComponent<Rigidbody>()->enabled(),
          rig.world->time().timeScale};
}
}  // namespace

// Dies in the middle of a time stop, the hardest moment, because the slowed clock has to be put
// back to 1 or the fall and the camera delay would crawl.
TEST(HeroDeath, DeadMidStopSetsTimeScaleOneAndRepeatsToTheSameState) {
  HeroRig rig;
  rig.Record(1, 1, ClipName::laser);
  rig.Waypoint("TimeStop", {0, 0, 4});
  rig.Begin();
  ASSERT_TRUE(rig.StepUntil([&] { return rig.world->time().timeScale < 0.05f; }));
  ASSERT_TRUE(rig.director->timeStopOpen());

  rig.hero->Dead();
  const DeathState once = Snapshot(rig);
  // Read in field order: dead and stopGame are set, the animator is off so that it no longer poses
  // the model, the root collider stays on, the piece has collider, gravity and body on, and time
  // runs at 1.
  EXPECT_EQ(once, (DeathState{true, true, false, true, true, true, true, 1.0f}));
  rig.hero->Dead();
  EXPECT_EQ(Snapshot(rig), once);
  const double t0 = rig.now();

  // The piece falls as a ragdoll.
  const float pieceY = rig.piece->transform().position().y;
  rig.Step(20);
  EXPECT_LT(rig.piece->transform().position().y, pieceY - 0.1f);

  // The camera lets go one second later; its look-at target stays.
  rig.vcam->lookAt = &rig.hero->gameObject();
  // Checks on both sides of the one-second delay: still following at 0.9, released one frame after
  // 1.0.
  rig.StepUntil([&] { return rig.now() - t0 >= 0.9; });
  EXPECT_TRUE(rig.vcam->follow);
  rig.StepUntil([&] { return rig.now() - t0 >= 1.0 + herotest::kFrame; });
  EXPECT_FALSE(rig.vcam->follow);
  EXPECT_TRUE(rig.vcam->lookAt);
}

// While the hero runs, a piece must move with him as a child, and its physics body must keep up. A
// body left at the start would make the ragdoll begin its fall there.
TEST(HeroDeath, PiecesRideWithTheRunningHeroAndFallWhereHeDied) {
  HeroRig rig;
  rig.piece->transform().SetLocalPosition({0, 0.5f, 0.2f});  // inside the hero's capsule
  rig.Waypoint("Path", {0, 0, 6});
  rig.Waypoint("Path", {12, 0, 14});
  rig.Begin();
  auto& body = *rig.piece->GetComponent<Rigidbody>();
  rig.Step(90);  // past the first waypoint and turning
  ASSERT_GT(rig.hero->idPath, 0);
  const Vec3 carried = rig.piece->transform().position();
  // The offset to the hero is unchanged although the piece has travelled more than 5 units in the
  // world, so the hero carries it and physics does not move it on its own.
  EXPECT_EQ(rig.piece->transform().localPosition(), Vec3(0, 0.5f, 0.2f));
  EXPECT_GT(Distance(carried, Vec3(0, 0.5f, 0.2f)), 5.0f);
  rig.Step();  // the body catches up with the hero's last move before the step
  const Vec3 atDeath = rig.piece->transform().position();
  EXPECT_LT(Distance(body.worldCenterOfMass(), atDeath), 0.2f);

  rig.hero->Dead();
  rig.Step(30);
  const Vec3 fallen = rig.piece->transform().position();
  // Straight down from where he died: neither left behind nor shoved out of his capsule.
  EXPECT_NEAR(fallen.x, atDeath.x, 0.02f);
  EXPECT_NEAR(fallen.z, atDeath.z, 0.02f);
  EXPECT_LT(fallen.y, atDeath.y - 1.0f);
}

// Bullet and DeadProp kill unless the hero is tagged "Power" or "Inmunity". The untagged hero dies
// too, so the rule exempts those two tags and does not ask for "Player".
TEST(HeroDeath, ContactRuleByHeroTagAndOtherTag) {
  struct Case {
    const char* heroTag;
    const char* otherTag;
    bool dies;
  };
  const Case cases[] = {
      {"Player", "Bullet", true},    {"Player", "DeadProp", true},    {"Player", "Enemy", false},
      {"Player", "Props", false},    {"Power", "Bullet", false},      {"Power", "DeadProp", false},
      {"Inmunity", "Bullet", false}, {"Inmunity", "DeadProp", false}, {"Untagged", "Bullet", true},
  };
  for (const Case& c : cases) {
    // Collision and trigger contacts must decide alike, so each row runs through both handlers,
    // called directly without physics.
    for (bool trigger : {false, true}) {
      HeroRig rig;
      rig.Begin();
      rig.hero->gameObject().SetTag(c.heroTag);
      SceneObject& other = rig.world->CreateObject("other");
      other.SetTag(c.otherTag);
      auto& collider = other.AddComponent<SphereCollider>();
      if (trigger) {
        rig.hero->OnTriggerEnter(collider);
      } else {
        Collision hit;
        hit.gameObject = &other;
        hit.collider = &collider;
        rig.hero->OnCollisionEnter(hit);
      }
      EXPECT_EQ(rig.hero->dead, c.dies) << c.heroTag << " touched by " << c.otherTag << (trigger ? " (trigger)" : "");
    }
  }
}

// Here the contact comes from the physics step itself. From 5 units away at speed 10 the bullet
// needs about half a second, well inside the limit of 120 frames.
TEST(HeroDeath, BulletFlyingIntoTheHeroKillsHim) {
  HeroRig rig;
  rig.Begin();
  SceneObject& bullet = rig.world->CreateObject("bullet");
  bullet.SetTag("Bullet");
  bullet.transform().SetPosition({0, 0, 5});
  bullet.AddComponent<SphereCollider>().SetRadius(0.2f);
  auto& body = bullet.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetVelocity({0, 0, -10});
  ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->dead; }, 120));
  EXPECT_TRUE(rig.director->stopGame);
}

TEST(HeroProbe, LooksAlongWorldForwardForWallsAndEnemies) {
  struct Case {
    const char* tag;
    Vec3 at;        // relative to the hulk's head
    float heroYaw;  // the hero's facing must not matter
    bool hulk;
    bool started;
    bool punch;
  };
  // The probe looks along world +Z from the hulk's head, so a wall at x = 6 is missed even when
  // the hero faces it at yaw 90, and one behind at z = -6 is missed at yaw 180. An enemy at 9.5 is
  // in reach, a wall at 11 is not. The third row shows that the game need not have started.
  const Case cases[] = {
      {"Wall", {0, 0, 6}, 0, true, true, true},     {"Enemy", {0, 0, 9.5f}, 0, true, true, true},
      {"Wall", {0, 0, 6}, 90, true, false, true},   {"Wall", {6, 0, 0}, 90, true, true, false},
      {"Wall", {0, 0, 11}, 0, true, true, false},   {"Props", {0, 0, 6}, 0, true, true, false},
      {"Wall", {0, 0, -6}, 180, true, true, false}, {"Wall", {0, 0, 6}, 0, false, true, false},
  };
  for (const Case& c : cases) {
    HeroRig rig;
    rig.hero->transform().SetRotation(Euler({0, c.heroYaw, 0}));
    rig.Step();
    rig.director->startGame = c.started;
    if (c.hulk) rig.hero->SwitchHulk();
    SceneObject& target = rig.world->CreateObject("target");
    target.SetTag(c.tag);
    // Placed relative to the hulk's head after the hero has been turned and switched, since both
    // can move the head.
    target.transform().SetPosition(rig.hero->headHulk->position() + c.at);
    target.AddComponent<BoxCollider>();
    rig.Step();
    EXPECT_EQ(rig.anim().IsTriggerSet("punch"), c.punch)
        << c.tag << " at " << c.at.x << "," << c.at.z << " yaw " << c.heroYaw << (c.hulk ? " hulk" : " normal");
  }
}

// The link compares the object itself. A decoy with the "Player" tag and the hero's own model, a
// different object, are both refused and leave him alive; the return value tells the caller
// whether the kill happened.
TEST(HeroDeath, TheLinkKillsTheHeroOnlyOnHisOwnObject) {
  HeroRig rig;
  rig.Begin();
  ASSERT_TRUE(Links().HeroAlive());
  SceneObject& decoy = rig.world->CreateObject("Decoy");
  decoy.SetTag("Player");
  EXPECT_FALSE(Links().KillHeroOn(decoy, "Explosion"));
  EXPECT_FALSE(Links().KillHeroOn(*rig.normal, "Explosion")) << "his model is not his object";
  EXPECT_FALSE(rig.hero->dead);
  EXPECT_TRUE(Links().KillHeroOn(rig.hero->gameObject(), "Explosion"));
  EXPECT_TRUE(rig.hero->dead);
  EXPECT_TRUE(rig.director->stopGame);
  EXPECT_TRUE(Links().hero.dead());
}
