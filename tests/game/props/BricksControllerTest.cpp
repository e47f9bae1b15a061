// Breakable walls: bricks knocked loose by powers, hulks and each other.
#include <gtest/gtest.h>

#include "tests/game/props/PropKit.h"

using namespace engine;
using proptest::PropWorld;

namespace {
// Sets up kinematic bricks and checks what knocks them loose: a power's trigger, a hulk's
// collision or another loose brick. Once loose, a brick turns dynamic, carries the "Wall" tag and
// disappears about five seconds later. Some contacts come from stepping the physics, while others
// are handed straight to the brick's handlers to isolate one tag.
SceneObject& Brick(PropWorld& w, const std::string& name, Vec3 at, const std::string& tag = "Wall") {
  SceneObject& b = w.Box(name, at, tag, true, {1, 0.5f, 0.5f});
  b.AddComponent<BricksController>();
  return b;
}
}  // namespace

TEST(Bricks, APowerBlastsABrickLooseAndItGoesFiveSecondsLater) {
  PropWorld w;
  // Starts as "Untagged" so that the change to "Wall" below is visible.
  SceneObject& brick = Brick(w, "brick", {0, 0.25f, 20}, "Untagged");
  Ref<SceneObject> alive(&brick);
  w.Step();
  // With a reach of 0.3 the power extends to z = 19.9, past the brick's front face at 19.75, so
  // they overlap on the next step.
  SceneObject& power = w.PowerTrigger({0, 0.25f, 19.6f}, 0.3f);
  w.Step();
  const double loosened = w.now();
  EXPECT_EQ(brick.tag(), "Wall");
  Rigidbody& body = *brick.GetComponent<Rigidbody>();
  EXPECT_FALSE(body.isKinematic());
  // Blasted from the power's nearest point: lifted and spun.
  EXPECT_GT(body.velocity().y, 0.5f);
  EXPECT_GT(glm::length(body.angularVelocity()), 0.1f);
  power.SetActive(false);
  w.StepUntil([&] { return w.now() - loosened >= 4.9; });
  EXPECT_TRUE(alive);
  w.StepUntil([&] { return w.now() - loosened >= 5.05; });
  EXPECT_FALSE(alive);
}

TEST(Bricks, ALooseBrickLoosensTheBricksItStrikesThroughTheWall) {
  PropWorld w;
  w.Box("floor", {0, -0.5f, 20}, "Ground", true, {20, 1, 20});
  std::vector<Ref<SceneObject>> column;
  // Centres 0.5 apart with a height of 0.5 make the bricks touch, from y = 0.25 up to 1.75, and
  // the lowest rests on the floor's top at 0.
  for (int k = 0; k < 4; ++k) column.emplace_back(&Brick(w, "brick" + std::to_string(k), {0, 0.25f + 0.5f * k, 20}));
  SceneObject& aside = Brick(w, "aside", {6, 0.25f, 20});  // touches nothing
  w.Step();
  w.PowerTrigger({0, 1.75f, 19.5f}, 0.3f);  // at the top brick
  w.StepFor(1.0);
  for (const auto& b : column) {
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->GetComponent<Rigidbody>()->isKinematic()) << b->name();
  }
  EXPECT_TRUE(aside.GetComponent<Rigidbody>()->isKinematic());
  // One record for each brick in the column, although loose bricks keep striking one another; the
  // brick standing aside adds none.
  EXPECT_EQ(w.Records("loose"), 4);
  // By now 5.5 seconds have passed since the power appeared. Later knocks must not restart a
  // brick's countdown, or some would still be here.
  w.StepFor(4.5);
  for (const auto& b : column) EXPECT_FALSE(b) << "removed five seconds after its first loosening";
  EXPECT_TRUE(aside.alive());
}

TEST(Bricks, AWallContactPushesHarderFarFromTheOrigin) {
  // The same brick resting on a wall block, near the origin and 60 units out along x.
  PropWorld w;
  std::vector<Rigidbody*> bodies;
  for (float x : {0.0f, 60.0f}) {
    w.Box("block", {x, -0.5f, 0}, "Wall", true, {4, 1, 4});
    // A half height of 0.25 at y = 0.24 sinks the brick 0.01 into the block, so the contact exists
    // from the start.
    SceneObject& b = Brick(w, "brick", {x, 0.24f, 0}, "Untagged");
    Rigidbody& body = *b.GetComponent<Rigidbody>();
    // Made dynamic by hand, so the contact has nothing to loosen and only its push is measured;
    // without gravity no fall mixes in.
    body.SetIsKinematic(false);
    body.SetUseGravity(false);
    bodies.push_back(&body);
  }
  w.StepFor(0.1);
  ASSERT_EQ(w.Records("loose"), 0) << "already dynamic";
  for (Rigidbody* body : bodies) EXPECT_EQ(body->gameObject().tag(), "Wall");
  // force = contact position x 0.25, for one physics step of a 1 kg brick.
  const float gained = bodies[1]->velocity().x - bodies[0]->velocity().x;
  // Taking the difference cancels whatever both bricks share. The expected gain is 60 x 0.25 = 15
  // of force over 0.02 seconds on 1 kg, or 0.3 units per second.
  EXPECT_NEAR(gained, 60 * 0.25f * 0.02f, 0.05f);
}

TEST(Bricks, AHulkBurstsABrickFromTheContactPoint) {
  PropWorld w;
  SceneObject& brick = Brick(w, "brick", {0, 0.25f, 20}, "Untagged");
  Ref<SceneObject> alive(&brick);
  w.Step();
  auto* c = brick.GetComponent<BricksController>();
  c->OnCollisionEnter(w.Hit("Hulk", {-0.5f, 0.25f, 20}));
  Rigidbody& body = *brick.GetComponent<Rigidbody>();
  EXPECT_EQ(brick.tag(), "Wall");
  EXPECT_FALSE(body.isKinematic());
  EXPECT_GT(body.velocity().y, 0.5f) << "burst from the contact point";
  w.StepFor(5.05);
  EXPECT_FALSE(alive);
}

TEST(Bricks, OtherContactsLeaveABrickStanding) {
  PropWorld w;
  SceneObject& brick = Brick(w, "brick", {0, 0.25f, 20}, "Untagged");
  w.Step();
  auto* c = brick.GetComponent<BricksController>();
  // A power is in this list on purpose: it loosens a brick through its trigger, not through a
  // collision. Hulks and walls are the reverse, hence their place in the trigger loop below.
  for (const char* tag : {"Props", "Player", "Power", "Enemy"}) c->OnCollisionEnter(w.Hit(tag, {0, 0, 20}));
  for (const char* tag : {"Props", "Hulk", "Wall"}) {
    SceneObject& o = w.Box(std::string("t-") + tag, {9, 9, 9}, tag);
    c->OnTriggerEnter(*o.GetComponent<Collider>());
  }
  EXPECT_EQ(brick.tag(), "Untagged");
  EXPECT_TRUE(brick.GetComponent<Rigidbody>()->isKinematic());
  // Longer than the five-second life of a loose brick, so a removal started by mistake would have
  // happened.
  w.StepFor(6);
  EXPECT_TRUE(brick.alive());
}
