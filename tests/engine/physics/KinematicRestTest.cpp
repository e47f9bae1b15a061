// A kinematic body left standing rests (as still statics do) and must still meet whatever moves
// into it, push what it moves into once it moves again, and report no speed while it stands.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

enum class Probe { DynamicFallsOn, DynamicFallsIntoTrigger, MovesIntoResting };

struct RestCase {
  const char* label;
  Probe probe;
  bool triggerOnMover;  // the standing body carries a trigger child (a rider)
};

}  // namespace

TEST_F(PhysicsTest, StandingKinematicBodyStillMeetsWhatMoves) {
  const RestCase cases[] = {
      {"a box falls on a platform that has stood for a while", Probe::DynamicFallsOn, false},
      {"a box falls into a standing body's trigger", Probe::DynamicFallsIntoTrigger, true},
      {"the standing body moves again and pushes a resting box", Probe::MovesIntoResting, false},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.label);
    World w(types);
    auto steps = [&](int n) {
      for (int i = 0; i < n; ++i) w.Step(Time::kFixedDeltaTime);
    };
    SceneObject& ground = w.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});

    SceneObject& mover = w.CreateObject("mover");
    mover.transform().SetPosition({0, 0.5f, 0});
    auto& moverBox = mover.AddComponent<BoxCollider>();
    moverBox.SetSize({2, 1, 2});
    auto& moverBody = mover.AddComponent<Rigidbody>();
    moverBody.SetIsKinematic(true);
    Listener& moverHeard = mover.AddComponent<Listener>();
    if (c.triggerOnMover) {
      SceneObject& zone = w.CreateObject("zone", &mover);
      zone.transform().SetLocalPosition({0, 2, 0});
      auto& z = zone.AddComponent<BoxCollider>();
      z.SetSize({2, 1, 2});
      z.SetIsTrigger(true);
    }
    steps(30);  // stands still long enough to rest
    EXPECT_EQ(moverBody.velocity(), Vec3(0, 0, 0)) << "a standing body has no speed";

    SceneObject& box = w.CreateObject("box");
    box.transform().SetPosition(c.probe == Probe::MovesIntoResting ? Vec3(3, 0.5f, 0) : Vec3(0, 4, 0));
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>();
    Listener& boxHeard = box.AddComponent<Listener>();

    if (c.probe == Probe::MovesIntoResting) {
      steps(150);  // the box settles and sleeps beside the standing mover
      for (int i = 0; i < 60; ++i) {
        mover.transform().SetPosition({0.05f * static_cast<float>(i + 1), 0.5f, 0});
        steps(1);
      }
      EXPECT_GT(box.transform().position().x, 3.5f) << "pushed along";
      EXPECT_FALSE(boxHeard.collisions.empty());
      continue;
    }
    steps(100);
    if (c.probe == Probe::DynamicFallsOn) {
      EXPECT_NEAR(box.transform().position().y, 1.5f, 0.05f) << "lands on the platform";
      ASSERT_EQ(moverHeard.collisions.size(), 1u);
      EXPECT_EQ(moverHeard.collisions[0].collider.get(), box.GetComponent<BoxCollider>());
    } else {
      // Passes through the trigger (no response) and lands on the mover's top.
      EXPECT_EQ(boxHeard.triggers, std::vector<std::string>{"zone"});
    }
  }
}

// A body at rest waits outside Bullet's list of moving bodies; whatever brings it back must
// put it back there, or it would stand frozen in the air.
TEST_F(PhysicsTest, RestingKinematicBodyComesBackWhenMadeDynamicOrMoved) {
  Ground();
  SceneObject& shelf = Thing("shelf", {0, 3, 0}, Motion::Kinematic, false);
  SceneObject& slider = Thing("slider", {5, 0.5f, 0}, Motion::Kinematic, false);
  Steps(30);
  ASSERT_TRUE(shelf.GetComponent<Rigidbody>()->IsSleeping());

  auto& shelfBody = *shelf.GetComponent<Rigidbody>();
  shelfBody.SetIsKinematic(false);
  shelfBody.SetUseGravity(true);
  Steps(100);
  EXPECT_NEAR(shelf.transform().position().y, 0.5f, 0.05f) << "falls once dynamic";

  Steps(30);  // the slider has stood all along; moved again, it has a speed and pushes
  SceneObject& box = Thing("box", {6.2f, 0.5f, 0}, Motion::Dynamic, false);
  box.GetComponent<Rigidbody>()->SetUseGravity(true);
  Steps(60);
  for (int i = 0; i < 20; ++i) {
    slider.transform().SetPosition({5 + 0.05f * static_cast<float>(i + 1), 0.5f, 0});
    Steps(1);
  }
  EXPECT_GT(slider.GetComponent<Rigidbody>()->velocity().x, 1.0f);
  EXPECT_GT(box.transform().position().x, 6.5f) << "pushed along";
}

// A dynamic body made kinematic belongs to no island any more. Were it still counted in the one it
// left, which now stands for other bodies asleep elsewhere, the contacts of whatever falls on it
// would go with that sleeping island and never be solved: the box would drop through.
TEST_F(PhysicsTest, BodyMadeKinematicHoldsWhatFallsOnIt) {
  Ground();
  SceneObject& platform = Thing("platform", {0, 0.25f, 0}, Motion::Dynamic, false, {4, 0.5f, 4});
  std::vector<SceneObject*> settled{&platform};
  for (int i = 0; i < 3; ++i)
    settled.push_back(&Thing("crate" + std::to_string(i), {10.0f + 2 * i, 0.5f, 0}, Motion::Dynamic, false));
  for (SceneObject* o : settled) o->GetComponent<Rigidbody>()->SetUseGravity(true);
  Steps(150);  // everything at rest asleep
  ASSERT_TRUE(settled.back()->GetComponent<Rigidbody>()->IsSleeping());
  platform.GetComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(5);
  SceneObject& box = Thing("box", {0, 2, 0}, Motion::Dynamic, false);
  box.GetComponent<Rigidbody>()->SetUseGravity(true);
  Steps(100);
  EXPECT_NEAR(box.transform().position().y, 1.0f, 0.05f) << "lands on the platform";
}

// A kinematic body that stands for a single step (a pulsing prop stands for good) leaves the work
// of deriving its speed, and must be given it back the step it moves again: a body that stops
// and goes reports its speed each time it goes, and none while it stands.
TEST_F(PhysicsTest, KinematicBodyThatStopsAndGoesHasItsSpeedEachTimeItGoes) {
  Ground();
  SceneObject& shuttle = Thing("shuttle", {0, 0.5f, 0}, Motion::Kinematic, false);
  const auto& body = *shuttle.GetComponent<Rigidbody>();
  constexpr float kStride = 0.04f;
  float x = 0;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const bool goes = i % 2 == 1;
    if (goes) shuttle.transform().SetPosition({x += kStride, 0.5f, 0});
    Steps(1);
    EXPECT_NEAR(body.velocity().x, goes ? kStride / Time::kFixedDeltaTime : 0.0f, 1e-3f);
  }
}
