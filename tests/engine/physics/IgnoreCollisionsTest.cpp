// Collider pairs set to pass through each other, alone or as a child of a compound body, set
// before, during or across a disable of a touch; other pairs still meet.
#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

enum class When { BeforeFalling, WhileResting, WhileDisabled };

struct IgnoreCase {
  const char* label;
  bool compound;  // the ignored collider is the lower of two on one body
  bool triggerFloor;
  When when;
};

}  // namespace

TEST_F(PhysicsTest, IgnoredPairPassesThroughWhileOtherPairsMeet) {
  const IgnoreCase cases[] = {
      {"single body, set before it falls", false, false, When::BeforeFalling},
      {"single body, set while it rests", false, false, When::WhileResting},
      {"single body, set while its collider is off", false, false, When::WhileDisabled},
      {"compound child, set before it falls", true, false, When::BeforeFalling},
      {"compound child, set while it rests", true, false, When::WhileResting},
      {"compound child, set while its collider is off", true, false, When::WhileDisabled},
      {"trigger floor, set before", false, true, When::BeforeFalling},
      {"trigger floor, on a compound child", true, true, When::BeforeFalling},
  };
  for (const IgnoreCase& c : cases) {
    SCOPED_TRACE(c.label);
    World w(types);
    auto thing = [&](const char* name, Vec3 at, SceneObject* parent = nullptr) -> SceneObject& {
      SceneObject& o = w.CreateObject(name, parent);
      o.transform().SetPosition(at);
      return o;
    };
    SceneObject& floorObj = thing("floor", {0, -0.5f, 0});
    auto& floor = floorObj.AddComponent<BoxCollider>();
    floor.SetSize({20, 1, 20});
    floor.SetIsTrigger(c.triggerFloor);
    // The faller: one box, or a body with a lower and an upper box 3 units apart.
    // It hangs above the floor until the second half, unless it is to rest there first.
    const bool restsFirst = c.when == When::WhileResting;
    SceneObject& faller = thing("faller", {0, restsFirst ? 0.5f : 2.0f, 0});
    BoxCollider* ignored = nullptr;
    if (c.compound) {
      ignored = &thing("low", faller.transform().position(), &faller).AddComponent<BoxCollider>();
      thing("high", faller.transform().position() + Vec3(0, 3, 0), &faller).AddComponent<BoxCollider>();
    } else {
      ignored = &faller.AddComponent<BoxCollider>();
    }
    auto& body = faller.AddComponent<Rigidbody>();
    body.SetUseGravity(restsFirst);
    // Events reach the collider's own object: what it hears is about the ignored collider.
    Listener& heard = ignored->gameObject().AddComponent<Listener>();
    // A neighbour with no ignore lands on the same floor.
    SceneObject& other = thing("other", {5, 0.5f, 0});
    other.AddComponent<BoxCollider>();
    other.AddComponent<Rigidbody>();
    Listener& otherHeard = other.AddComponent<Listener>();

    if (c.when == When::BeforeFalling) IgnoreCollisions(*ignored, floor);
    if (c.when == When::WhileDisabled) ignored->SetEnabled(false);
    for (int i = 0; i < 60; ++i) w.Step(Time::kFixedDeltaTime);
    if (c.when == When::WhileResting) {
      ASSERT_FALSE(c.triggerFloor);
      ASSERT_NEAR(faller.transform().position().y, 0.5f, 0.05f) << "rests before the ignore";
      heard.collisions.clear();
      IgnoreCollisions(*ignored, floor);
    }
    if (c.when == When::WhileDisabled) {
      IgnoreCollisions(*ignored, floor);
      ignored->SetEnabled(true);
    }
    EXPECT_TRUE(CollisionsIgnored(*ignored, floor));
    EXPECT_TRUE(CollisionsIgnored(floor, *ignored));
    body.SetUseGravity(true);
    for (int i = 0; i < 60; ++i) w.Step(Time::kFixedDeltaTime);

    for (const Collision& hit : heard.collisions) EXPECT_NE(hit.collider.get(), &floor) << "collision with the floor";
    EXPECT_TRUE(heard.triggers.empty());
    if (c.compound && !c.triggerFloor) {
      EXPECT_NEAR(faller.transform().position().y, -2.5f, 0.05f) << "held by its upper box";
    } else {
      EXPECT_LT(faller.transform().position().y, -1.0f) << "falls through";
    }
    if (c.triggerFloor) {
      EXPECT_EQ(otherHeard.triggers.size(), 1u) << "the neighbour still enters the trigger";
    } else {
      EXPECT_NEAR(other.transform().position().y, 0.5f, 0.05f) << "the neighbour still lands";
      EXPECT_FALSE(otherHeard.collisions.empty());
    }
  }
}

TEST_F(PhysicsTest, IgnoreCanBeLiftedAndLastsWhileBothExist) {
  Ground();
  auto& ground = *world->objects().front()->GetComponent<BoxCollider>();
  SceneObject& crate = Make("crate", {0, 3, 0});
  auto& box = Box(crate);
  Body(crate, Motion::Dynamic, true);
  IgnoreCollisions(box, ground);
  IgnoreCollisions(box, ground);  // twice is once
  IgnoreCollisions(box, box);     // a collider never collides with itself anyway
  Steps(10);
  IgnoreCollisions(box, ground, false);
  EXPECT_FALSE(CollisionsIgnored(box, ground));
  EXPECT_FALSE(CollisionsIgnored(ground, box));
  Steps(100);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "lands once the ignore is lifted";

  // A collider not yet awake (on an inactive object) can be set up ahead.
  SceneObject& later = Make("later", {3, 3, 0});
  later.SetActive(false);
  auto& laterBox = Box(later);
  Body(later, Motion::Dynamic, true);
  IgnoreCollisions(laterBox, ground);
  later.SetActive(true);
  Steps(60);
  EXPECT_LT(later.transform().position().y, -1.0f);
  // Queries still see an ignored pair's colliders.
  EXPECT_TRUE(physics->Raycast({3, later.transform().position().y + 5, 0}, {0, -1, 0}, 10).has_value());
}
