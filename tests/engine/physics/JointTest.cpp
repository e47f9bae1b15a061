/*
 * Small hanging scenes are built, stepped and then judged from outside, by the positions and
 * rotations of their bodies and by IsMade. Piece makes a small falling box and Join puts a joint
 * on it; limits are set on the returned joint before the first step. Some tests replace the
 * fixture's world for each case or run, so references taken from one world must not be used after
 * the next is made.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

using namespace physics_test;

namespace {

class JointTest : public PhysicsTest {
 protected:
  // A small dynamic box with gravity.
  SceneObject& Piece(const std::string& name, Vec3 at) {
    SceneObject& o = Make(name, at);
    Box(o, {0.2f, 0.2f, 0.2f});
    Body(o, Motion::Dynamic, true);
    return o;
  }
  // The anchor is an offset from o's own position: a piece at (0.4, -1, 0) with anchor (-0.4, 1,
  // 0) is pinned at the origin. Without a second object connectedBody stays unset and the joint
  // holds to a fixed point in the world. FieldsChanged comes last because the fields are written
  // directly.
  Joint& Join(SceneObject& o, JointKind kind, Vec3 anchor, Vec3 axis = {1, 0, 0}, SceneObject* to = nullptr) {
    auto& j = o.AddComponent<Joint>();
    j.kind = kind;
    j.anchor = anchor;
    j.axis = axis;
    if (to) j.connectedBody = Ref<Rigidbody>(to->GetComponent<Rigidbody>());
    j.FieldsChanged();
    return j;
  }
};

// Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. Neither vector may have zero length.
float AngleBetween(Vec3 a, Vec3 b) {
  const float c = std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

}  // namespace

TEST_F(JointTest, TwoBoxChainHangsFromAFixedPointAtItsLength) {
  SceneObject& a = Piece("a", {0.4f, -1, 0});  // held one unit off the pivot, set swinging
  SceneObject& b = Piece("b", {0.8f, -2, 0});
  Join(a, JointKind::ConeTwist, {-0.4f, 1, 0}).swingLimit = 180;
  // The anchor falls on a's centre: (0.8, -2) + (-0.4, 1) = (0.4, -1). Both links are thus about
  // 1.077 long, and b should end near y = -2.154.
  Join(b, JointKind::ConeTwist, {-0.4f, 1, 0}, {1, 0, 0}, &a).swingLimit = 180;
  // Drag takes the swing out of the chain; the checks at rest after the loop rely on it, while the
  // length checks must hold during the swing as well.
  for (auto* o : {&a, &b}) o->GetComponent<Rigidbody>()->SetDrag(3);
  const Vec3 pivot{0, 0, 0};
  const float linkA = glm::length(a.transform().position() - pivot);
  const float linkB = glm::length(b.transform().position() - a.transform().position());
  for (int i = 0; i < 900; ++i) {
    Steps(1);
    ASSERT_NEAR(glm::length(a.transform().position() - pivot), linkA, 0.06f) << "step " << i;
    ASSERT_NEAR(glm::length(b.transform().position() - a.transform().position()), linkB, 0.06f) << "step " << i;
  }
  // Come to rest straight below the pivot, both links stretched.
  EXPECT_NEAR(a.transform().position().x, 0, 0.05f);
  EXPECT_NEAR(b.transform().position().x, 0, 0.05f);
  EXPECT_NEAR(b.transform().position().y, -linkA - linkB, 0.05f);
}

TEST_F(JointTest, HingeTurnsOnlyAboutItsAxisAndWithinItsLimits) {
  struct Case {
    const char* label;
    float low, high;
    float push;               // sideways speed, along x
    float wantLow, wantHigh;  // the swing it must reach at least at each side (0: not asked)
  };
  const Case cases[] = {
      {"limited both ways", -20, 30, 6, -20, 30},
      {"one way only", 0, 45, -4, 0, 0},
      {"free", -180, 180, 3, -60, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    world = std::make_unique<World>(types);
    SceneObject& o = Piece("door", {0, -1, 0});
    Joint& hinge = Join(o, JointKind::Hinge, {0, 1, 0}, {0, 0, 1});
    hinge.lowLimit = c.low;
    hinge.highLimit = c.high;
    Steps(1);
    auto& body = *o.GetComponent<Rigidbody>();
    body.SetVelocity({c.push, 0, 2});  // the z part is across the hinge: the joint takes it
    // This spin is about x and y, across the hinge's z axis, so the joint must cancel it for the
    // tilt check below to hold.
    body.SetAngularVelocity({3, 3, 0});
    float least = 0, most = 0;
    for (int i = 0; i < 240; ++i) {
      Steps(1);
      const Vec3 axis = o.transform().rotation() * Vec3(0, 0, 1);
      // 0.995 is the cosine of about 5.7 degrees, the most the axis may tilt.
      ASSERT_GT(std::abs(axis.z), 0.995f) << "step " << i;
      const Vec3 arm = o.transform().position();  // from the pivot at the origin
      ASSERT_NEAR(arm.z, 0, 0.03f) << "step " << i;
      // Zero is straight down and positive is towards +x: an arm of (0.5, -0.87, 0) gives 30
      // degrees.
      const float swing = glm::degrees(std::atan2(arm.x, -arm.y));
      least = std::min(least, swing);
      most = std::max(most, swing);
    }
    // Bullet's limits give a little under a hard push.
    if (c.low > -180) {
      EXPECT_GE(least, c.low - 8);
    }
    if (c.high < 180) {
      EXPECT_LE(most, c.high + 8);
    }
    // Staying within the limits would also pass for a door that never moved, so the swing must
    // come near the wanted side too: a wantLow of -20 asks for less than -12.
    if (c.wantLow < 0) {
      EXPECT_LT(least, c.wantLow + 8);
    }
    if (c.wantHigh > 0) {
      EXPECT_GT(most, c.wantHigh - 8);
    }
  }
}

TEST_F(JointTest, ConeTwistKeepsItsCone) {
  SceneObject& o = Piece("bob", {0, -1, 0});
  // The axis points down the arm from the pivot to the bob, so the swing measured from straight
  // down is the angle the cone limits.
  Joint& cone = Join(o, JointKind::ConeTwist, {0, 1, 0}, {0, -1, 0});
  cone.swingLimit = 30;
  Steps(1);
  o.GetComponent<Rigidbody>()->SetVelocity({3, 0, 2});
  float widest = 0;
  for (int i = 0; i < 240; ++i) {
    Steps(1);
    // Unlimited, this push swings it out to about 70 degrees.
    const float swing = AngleBetween(o.transform().position(), {0, -1, 0});
    ASSERT_LT(swing, 50) << "step " << i;  // soft: it gives some way when struck
    widest = std::max(widest, swing);
  }
  EXPECT_GT(widest, 25);  // pushed out to the cone
}

// The joint sits on the hung object, which outlives both cases, so j can still be asked after
// either body is gone.
TEST_F(JointTest, DestroyingEitherBodyRemovesTheJoint) {
  for (bool destroyOwn : {false, true}) {
    SCOPED_TRACE(destroyOwn ? "the joint's own body" : "the connected body");
    world = std::make_unique<World>(types);
    SceneObject& anchor = Make("anchor", {0, 0, 0});
    Box(anchor, {0.2f, 0.2f, 0.2f});
    Body(anchor, Motion::Kinematic);
    SceneObject& hung = Piece("hung", {0, -1, 0});
    Joint& j = Join(hung, JointKind::ConeTwist, {0, 1, 0}, {1, 0, 0}, &anchor);
    Steps(5);
    ASSERT_TRUE(j.IsMade());
    if (destroyOwn) {
      hung.GetComponent<Rigidbody>()->SetEnabled(false);
      world->Destroy(*hung.GetComponent<Rigidbody>());
      Steps(5);
      EXPECT_FALSE(j.IsMade());
    } else {
      world->Destroy(anchor);
      Steps(30);  // the other body falls free rather than hanging from the world
      EXPECT_FALSE(j.IsMade());
      EXPECT_LT(hung.transform().position().y, -1.5f);
    }
  }
}

// The joined pair has no gravity and overlaps, so a contact between the two would drive them
// apart; staying within 1e-3 of the start shows there is none.
TEST_F(JointTest, DisabledJointsHoldNothingAndJoinedBodiesPassThroughEachOther) {
  SceneObject& held = Piece("held", {0, -1, 0});
  Joint& j = Join(held, JointKind::Fixed, {0, 1, 0});
  j.SetEnabled(false);
  SceneObject& a = Make("a", {3, 0, 0});
  Box(a);
  Body(a, Motion::Dynamic, false);
  SceneObject& b = Make("b", {3.5f, 0, 0});  // half inside a
  Box(b);
  Body(b, Motion::Dynamic, false);
  Join(b, JointKind::ConeTwist, {-0.25f, 0, 0}, {1, 0, 0}, &a).swingLimit = 180;
  Steps(30);
  EXPECT_LT(held.transform().position().y, -1.5f);
  EXPECT_FALSE(j.IsMade());
  ExpectNear(a.transform().position(), {3, 0, 0}, 1e-3f);
  ExpectNear(b.transform().position(), {3.5f, 0, 0}, 1e-3f);
}

TEST_F(JointTest, SameSceneSameMotion) {
  auto run = [&] {
    world = std::make_unique<World>(types);
    Ground();
    SceneObject& a = Piece("a", {0.3f, 1.5f, 0.1f});
    SceneObject& b = Piece("b", {0.3f, 1.8f, 0.1f});
    SceneObject& c = Piece("c", {0.3f, 2.1f, 0.1f});
    Join(b, JointKind::Hinge, {0, -0.15f, 0}, {0, 0, 1}, &a);
    Join(c, JointKind::ConeTwist, {0, -0.15f, 0}, {0, 1, 0}, &b);
    b.GetComponent<Rigidbody>()->SetVelocity({2, 0, 1});
    std::vector<Vec3> track;
    for (int i = 0; i < 200; ++i) {
      Steps(1);
      for (auto* o : {&a, &b, &c}) track.push_back(o->transform().position());
    }
    return track;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  // Positions are compared exactly, without tolerance. Three are stored per step, so sample 304 is
  // body b at step index 101.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
}
