// One frame of the hero's motion, leg by leg: the turn (target and rate), the move (its length
// and the axes it is taken in), the rope's end points, and the hand-over from the last
// traversal point to the path in the same frame.
#include <gtest/gtest.h>

#include "engine/services/LineRenderer.h"
#include "tests/game/hero/HeroRig.h"

using namespace engine;
using herotest::HeroRig;
using herotest::kFrame;

namespace {

// Selects both the set-up of a case and the formula its result is checked against.
enum class Leg { Path, Traversal, LastTraversal, LastPointReached };

struct MotionCase {
  const char* name;
  Leg leg;
  Vec3 target;    // the waypoint or traversal point approached
  float heroYaw;  // starting facing
};

// The shortest expected move is 4 / 60, about 0.067 units, so this tolerance still catches a wrong
// rate or direction.
void ExpectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product.
void ExpectSameTurn(Quat got, Quat want) { EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-6f); }

constexpr float kSpeed = 4;  // neither 10 nor 1, so each rate below is told apart

}  // namespace

TEST(HeroMotion, OneFrameOfEachLeg) {
  // The target {6, 4, 8} is over 10 units away, so it is not reached in the frame. {0, 0.2, 0.3}
  // is about 0.36 away, inside the 0.5 arrival distance, so that case finishes its traversal at
  // once.
  const MotionCase cases[] = {
      {"path: turn at dt x 10 towards the full 3D direction, move forward at speed", Leg::Path, {6, 4, 8}, 30},
      {"traversal: turn at dt x speed, move forward at twice speed", Leg::Traversal, {6, 4, 8}, 30},
      {"last traversal leg: turn upright, move along the world direction in own axes",
       Leg::LastTraversal,
       {6, 4, 8},
       60},
      {"last point reached: the path step runs in the same frame", Leg::LastPointReached, {0, 0.2f, 0.3f}, 30},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeroRig rig;
    rig.hero->speed = kSpeed;
    SceneObject& hand = rig.world->CreateObject("rightHand", rig.normal);
    hand.transform().SetLocalPosition({0.4f, 1.2f, 0.3f});
    rig.hero->rightPunch = &hand.transform();
    SceneObject& point = rig.world->CreateObject("point");
    point.transform().SetPosition(c.target);
    SceneObject& next = rig.world->CreateObject("next");
    next.transform().SetPosition({1, 0, 40});
    // For traversal cases the waypoint lies in another direction than the point, so the turn shows
    // which of the two was steered at.
    const Vec3 waypoint = c.leg == Leg::Path ? c.target : Vec3(-5, 1, 20);
    rig.Waypoint("Path", waypoint);
    // A hook with its rope, for the traversal legs.
    SceneObject& hook = rig.world->CreateObject("hook");
    hook.transform().SetPosition({2, 7, 12});
    auto& rope = hook.AddComponent<LineRenderer>();
    // A value no leg would produce; finding it afterwards proves that the rope point was not
    // written.
    const Vec3 untouched{-9, -9, -9};
    rope.positions = {untouched, untouched};
    if (c.leg != Leg::Path) {
      // With two points, index 0 is a middle leg; with one, the same index is already the last
      // leg.
      rig.hero->grapPoints = c.leg == Leg::Traversal ? std::vector<Ref<SceneObject>>{&point, &next}
                                                     : std::vector<Ref<SceneObject>>{&point};
      rig.hero->grapTime = true;
      rig.hero->grappling = true;
      rig.hero->gp = &hook;
      rig.hero->line = &rope;
      rig.hero->canRun = false;
    }
    // Set-up takes its own frame, and the pose is fixed after it, so exactly one frame of motion
    // from the origin is measured.
    rig.Begin();
    Transform& self = rig.hero->transform();
    self.SetPosition({0, 0, 0});
    self.SetRotation(Euler({0, c.heroYaw, 0}));
    const Quat r0 = self.rotation();
    // Taken before the step: the rope is expected at the hand's place before this frame's move.
    const Vec3 handBefore = hand.transform().position();
    const float dt = kFrame;
    rig.Step();

    Quat want = r0;
    Vec3 move{0, 0, 0};
    switch (c.leg) {
      case Leg::Path:
      case Leg::LastPointReached:
        // The hero stands at the origin, so the waypoint itself is the direction. The turn covers
        // 10 / 60, a sixth of the way.
        want = Slerp(r0, LookRotation(glm::normalize(waypoint)), dt * 10.0f);
        // The move uses the rotation already turned this frame, so the turn has to come before the
        // move.
        move = want * Vec3(0, 0, dt * kSpeed);
        break;
      case Leg::Traversal:
        want = Slerp(r0, LookRotation(glm::normalize(c.target)), dt * kSpeed);
        // Twice speed 4 for one frame is 8 / 60, about 0.133 units.
        move = want * Vec3(0, 0, dt * kSpeed * 2);
        break;
      case Leg::LastTraversal:
        // The identity rotation, w first. A fifteenth of the way from 60 degrees of yaw leaves 56.
        want = Slerp(r0, Quat{1, 0, 0, 0}, dt * kSpeed);
        move = want * (glm::normalize(c.target) * (dt * kSpeed * 2));
        break;
    }
    ExpectSameTurn(self.rotation(), want);
    ExpectNear(self.position(), move, "position after one frame");

    switch (c.leg) {
      case Leg::Path: EXPECT_EQ(rig.anim().currentStateName(), "Run"); break;
      case Leg::Traversal:
        ExpectNear(rope.GetPosition(0), handBefore, "rope point 0 at the hand");
        ExpectNear(rope.GetPosition(1), hook.transform().position(), "rope point 1 at the hook");
        EXPECT_EQ(rig.hero->idGrap, 0);
        break;
      case Leg::LastTraversal: {
        ExpectNear(rope.GetPosition(0), hook.transform().position(), "rope point 0 at the hook");
        ExpectNear(rope.GetPosition(1), untouched, "rope point 1 left alone");
        const std::string landing = rig.anim().currentStateName();
        EXPECT_TRUE(landing == "land" || landing == "land 2") << landing;
        break;
      }
      case Leg::LastPointReached:
        // Arrival ends the traversal, frees the run and steps the index past the only point. The
        // Run state shows that the path step followed within the same frame.
        EXPECT_FALSE(rig.hero->grapTime);
        EXPECT_TRUE(rig.hero->canRun);
        EXPECT_EQ(rig.hero->idGrap, 1);
        EXPECT_EQ(rig.anim().currentStateName(), "Run");
        ExpectNear(rope.GetPosition(0), untouched, "no rope update on arrival");
        break;
    }
  }
}
