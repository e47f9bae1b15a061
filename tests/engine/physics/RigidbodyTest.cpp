/*
 * Tests Rigidbody through whole scenes: each test builds objects with the PhysicsTest helpers,
 * sets forces, velocities or transforms, steps the world and reads back the body and its
 * transform. Expected values are worked out by hand from the fixed step of 0.02 s, so 50 steps are
 * one second. Several tests check who owns a body's pose: code that moves the transform or a
 * parent, or the simulation. Thing creates its bodies with gravity off, so tests that need gravity
 * switch it on.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace physics_test;

TEST_F(PhysicsTest, ExplosionActsAtTheNearestPointOfTheBody) {
  // A blast of 10 at the origin on a body of mass 1 (2 where given), read right after the call.
  struct Case {
    const char* label;
    Vec3 body, size;
    float radius, upwards;
    ForceMode mode;
    float mass;
    Vec3 velocity, spin;
  };
  const ForceMode I = ForceMode::Impulse;
  // The push falls off linearly with the distance to the nearest point: a unit box at x = 5 has
  // its near face at 4.5, so it gets 10 * (1 - 4.5 / 10) = 5.5. Upwards lowers only the point the
  // push comes from: from (0, -5, 0) to (4.5, 0, 0) the direction changes, but the strength stays
  // 5.5. Spin comes from the push acting at that nearest point: at (-0.5, 0, 0) from the centre,
  // -0.5 * 4.08812 divided by the unit cube's inertia of 1/6 gives -12.264.
  const Case cases[] = {
      {"inside the body: full, straight up", {0, 0, 0}, {1, 1, 1}, 10, 0, I, 1, {0, 10, 0}, {0, 0, 0}},
      {"falloff to the near face, not the centre", {5, 0, 0}, {1, 1, 1}, 10, 0, I, 1, {5.5f, 0, 0}, {0, 0, 0}},
      {"a quarter in behind", {0, 0, -2.5f}, {1, 1, 1}, 10, 0, I, 1, {0, 0, -8}, {0, 0, 0}},
      {"near face at the radius: nothing", {10.5f, 0, 0}, {1, 1, 1}, 10, 0, I, 1, {0, 0, 0}, {0, 0, 0}},
      {"radius 0: full at any distance", {50, 0, 0}, {1, 1, 1}, 0, 0, I, 1, {10, 0, 0}, {0, 0, 0}},
      {"lowered centre lifts and tips it",
       {5, 0, 0},
       {1, 1, 1},
       10,
       5,
       I,
       1,
       {3.67931f, 4.08812f, 0},
       {0, 0, -12.26435f}},
      {"off the centre line: it spins", {3, 1, 0}, {1, 1, 1}, 10, 0, I, 1, {7.30581f, 1.46116f, 0}, {0, 0, 17.53394f}},
      {"long body whose centre is beyond the radius",
       {3, 0, 12},
       {1, 1, 20},
       10,
       0,
       I,
       1,
       {5.30869f, 0, 4.24695f},
       {0, -1.52509f, 0}},
      {"velocity change ignores mass",
       {3, 1, 0},
       {1, 1, 1},
       10,
       0,
       ForceMode::VelocityChange,
       2,
       {7.30581f, 1.46116f, 0},
       {0, 0, 17.53394f}},
      {"impulse is shared by mass", {3, 1, 0}, {1, 1, 1}, 10, 0, I, 2, {3.65290f, 0.73058f, 0}, {0, 0, 8.76697f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Gravity is off, so the velocities read below come from the blast alone.
    SceneObject& o = Thing("target", c.body, Motion::Dynamic, false, c.size);
    auto& body = *o.GetComponent<Rigidbody>();
    body.SetMass(c.mass);
    body.AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, c.mode);
    ExpectNear(body.velocity(), c.velocity, 1e-4f);
    ExpectNear(body.angularVelocity(), c.spin, 1e-3f);
    // Several cases put their target at the same place, so the old one has to go before the next
    // is made.
    world->Destroy(o);
    Steps(1);
  }
}

TEST_F(PhysicsTest, ExplosionSkipsKinematicBodiesAndPushesBareOnesFromTheirCentre) {
  SceneObject& still = Thing("kinematic", {2, 0, 0}, Motion::Kinematic, false);
  // The same blast would give a dynamic body a large velocity; the kinematic one must still be in
  // place after five steps.
  still.GetComponent<Rigidbody>()->AddExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
  Steps(5);
  ExpectNear(still.transform().position(), {2, 0, 0}, 1e-6f);
  // A body without colliders is pushed from its centre of mass.
  SceneObject& bare = Make("bare", {0, 0, 4});
  auto& body = Body(bare, Motion::Dynamic, false);
  // The centre of mass is 4 away with radius 8, so half of the 10 arrives: 5 along z at mass 1.
  body.AddExplosionForce(10, {0, 0, 0}, 8, 0, ForceMode::Impulse);
  ExpectNear(body.velocity(), {0, 0, 5}, 1e-4f);
}

TEST_F(PhysicsTest, ForceModesScaleByMassAndTime) {
  struct Case {
    ForceMode mode;
    float afterCall, afterStep;  // x speed of a 2 kg body given 4 along x
  };
  // Force and Acceleration act over the next step, so the speed is still 0 right after the call
  // and then becomes 4 / 2 * 0.02 = 0.04 or 4 * 0.02 = 0.08. Impulse and VelocityChange act at
  // once, giving 4 / 2 = 2 and 4, and the step must not add them a second time.
  const Case cases[] = {{ForceMode::Force, 0, 4 / 2.0f * 0.02f},
                        {ForceMode::Acceleration, 0, 4 * 0.02f},
                        {ForceMode::Impulse, 2, 2},
                        {ForceMode::VelocityChange, 4, 4}};
  float z = 0;
  for (const Case& c : cases) {
    // Each body gets its own place along z, 5 further on, so none touches the one before.
    SceneObject& o = Thing("body", {0, 0, z += 5}, Motion::Dynamic, false);
    auto& body = *o.GetComponent<Rigidbody>();
    body.SetMass(2);
    body.AddForce({4, 0, 0}, c.mode);
    EXPECT_NEAR(body.velocity().x, c.afterCall, 1e-5) << static_cast<int>(c.mode);
    Steps(1);
    EXPECT_NEAR(body.velocity().x, c.afterStep, 1e-5) << static_cast<int>(c.mode);
    world->Destroy(o);
  }
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
  Ground();
  SceneObject& pusher = Thing("pusher", {-3, 0.5f, 0}, Motion::Kinematic, false);
  pusher.GetComponent<Rigidbody>()->SetUseGravity(true);  // kinematic bodies ignore it anyway
  SceneObject& crate = Thing("crate", {0, 0.5f, 0}, Motion::Dynamic, false);
  crate.GetComponent<Rigidbody>()->SetUseGravity(true);
  // The pusher goes from x = -3 to x = 1 at 0.04 per step. Its front face starts at -2.5 and the
  // crate's near face is at -0.5, so they meet after about 50 steps and the rest of the run pushes
  // the crate.
  for (int i = 1; i <= 100; ++i) {
    pusher.transform().SetPosition({-3 + i * 0.04f, 0.5f, 0});
    Steps(1);
    // Checked after every step, so a body that lags even one step behind its transform fails.
    ExpectNear(pusher.GetComponent<Rigidbody>()->worldCenterOfMass(), pusher.transform().position(), 1e-5f);
  }
  EXPECT_FLOAT_EQ(pusher.transform().position().y, 0.5f);
  // Nobody sets this velocity: it is the distance moved per step over the step time, 0.04 / 0.02 =
  // 2.
  EXPECT_NEAR(pusher.GetComponent<Rigidbody>()->velocity().x, 0.04f / 0.02f, 1e-3) << "velocity from its motion";
  EXPECT_GT(crate.transform().position().x, 0.5f) << "pushed ahead of the mover";
}

TEST_F(PhysicsTest, GravitySwitch) {
  SceneObject& o = Thing("body", {0, 10, 0}, Motion::Dynamic, false);
  auto& body = *o.GetComponent<Rigidbody>();
  Steps(50);
  EXPECT_NEAR(o.transform().position().y, 10, 1e-5) << "off: stays put";
  body.SetUseGravity(true);
  Steps(50);  // one second of free fall
  EXPECT_NEAR(body.velocity().y, -9.81f, 0.01f);
  // The exact fall in one second is 4.905. Stepping adds an error, about 0.1 when velocity is
  // updated before position, which the tolerance of 0.15 allows for.
  EXPECT_NEAR(o.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
  body.SetUseGravity(false);
  const float v = body.velocity().y;
  Steps(25);
  // Switching gravity off stops the acceleration but keeps the falling speed already gained.
  EXPECT_NEAR(body.velocity().y, v, 1e-4) << "off again: no more acceleration";
}

TEST_F(PhysicsTest, FreezeAllStopsAllMotion) {
  Ground();
  SceneObject& o = Thing("frozen", {0, 3, 0}, Motion::Dynamic, false);
  o.transform().SetEulerAngles({0, 30, 0});
  const Quat turn = o.transform().rotation();
  auto& body = *o.GetComponent<Rigidbody>();
  body.SetUseGravity(true);
  // The velocity is set before the freeze, so the constraints must cancel motion the body already
  // has as well as later pushes.
  body.SetVelocity({1, 2, 3});
  body.SetConstraints(RigidbodyConstraints::FreezeAll);
  // FreezeAll is split into three position and three rotation flags, hence six entries.
  EXPECT_EQ(body.constraints().size(), 6u) << "stored as single flags";
  body.AddForce({0, 0, 50}, ForceMode::Impulse);
  body.AddTorque({5, 5, 5}, ForceMode::Impulse);
  body.AddExplosionForce(100, {0, 2, 0}, 10, 0, ForceMode::VelocityChange);
  Steps(50);
  ExpectNear(o.transform().position(), {0, 3, 0}, 1e-6f);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(o.transform().rotation(), turn)), 1, 1e-6);
  ExpectNear(body.velocity(), {0, 0, 0}, 1e-6f);

  // Only height frozen: it slides along x but does not fall.
  body.SetConstraints(RigidbodyConstraints::FreezePositionY);
  // The body is at rest after the full freeze, so 2 units per second for one second gives x = 2.
  // Gravity is still on, which makes the unchanged height a real check.
  body.AddForce({2, 0, 0}, ForceMode::VelocityChange);
  Steps(50);
  EXPECT_NEAR(o.transform().position().y, 3, 1e-5);
  EXPECT_NEAR(o.transform().position().x, 2, 0.01f);
}

TEST_F(PhysicsTest, DynamicBodyRidesWithWhatCodeMovesUntilPhysicsMovesIt) {
  // A piece under a carrier moved by code, as a character's ragdoll piece is carried while it
  // runs: gravity off, it rides along, turns with the carrier and keeps its local pose.
  SceneObject& carrier = Make("carrier", {0, 0, 0});
  SceneObject& piece = Make("piece", {0, 5, 1}, &carrier);
  Box(piece);
  auto& body = Body(piece, Motion::Dynamic, false);
  for (int i = 1; i <= 30; ++i) {
    carrier.transform().SetPosition({i * 0.5f, 0, 0});
    carrier.transform().SetEulerAngles({0, i * 3.0f, 0});
    Steps(1);
  }
  // Compared without tolerance: writing the pose back through world space on each step would let
  // rounding errors creep into the local position.
  EXPECT_EQ(piece.transform().localPosition(), Vec3(0, 5, 1)) << "riding leaves the local pose exact";
  const Vec3 carried = piece.transform().position();
  ExpectNear(body.worldCenterOfMass(), carried, 1e-5f);
  // After 30 steps the carrier is at x = 15 and has turned 30 * 3 = 90 degrees, which swings the
  // piece's offset of 1 from the z axis onto the x axis.
  ExpectNear(carried, Vec3(15, 5, 0) + Euler({0, 90, 0}) * Vec3(0, 0, 1), 1e-4f);
  EXPECT_TRUE(physics->Raycast(carried + Vec3(0, 3, 0), {0, -1, 0}, 5).has_value()) << "queries see it there";

  // Gravity on: it falls from where it was carried, straight down.
  body.SetUseGravity(true);
  Steps(25);
  EXPECT_LT(piece.transform().position().y, 5 - 0.5f);
  // The carrier moved 0.5 per step, or 25 units per second. If the piece had taken on that speed,
  // it would have drifted 12.5 sideways in these 25 steps.
  EXPECT_NEAR(piece.transform().position().x, carried.x, 1e-4f);
  EXPECT_NEAR(piece.transform().position().z, carried.z, 1e-4f);

  // The piece itself moved by code: a teleport.
  piece.transform().SetPosition({-4, 5, 0});
  Steps(1);
  EXPECT_NEAR(body.worldCenterOfMass().x, -4, 1e-5f);
}

// The counterpart of riding with a carrier: here the simulation moves the parent, 10 * 0.02 * 25 =
// 5 along x, and the child's body keeps its own world pose. The child sits 5 above, so the two
// boxes do not touch.
TEST_F(PhysicsTest, DynamicBodyIsNotDraggedByAParentThatPhysicsMoves) {
  SceneObject& parent = Make("parent", {0, 0, 0});
  Box(parent);
  auto& parentBody = Body(parent, Motion::Dynamic, false);
  SceneObject& child = Make("child", {0, 5, 0}, &parent);
  Box(child);
  Body(child, Motion::Dynamic, false);
  parentBody.SetVelocity({10, 0, 0});
  Steps(25);
  EXPECT_NEAR(parent.transform().position().x, 5, 1e-3f);
  ExpectNear(child.transform().position(), {0, 5, 0}, 1e-5f);
  ExpectNear(child.GetComponent<Rigidbody>()->worldCenterOfMass(), {0, 5, 0}, 1e-5f);
}

TEST_F(PhysicsTest, SleepingBodyWakesAndRidesWhenItsParentIsCarried) {
  Ground();
  SceneObject& cart = Make("cart", {0, 0, 0});
  SceneObject& crate = Make("crate", {0, 0.5f, 0}, &cart);
  Box(crate);
  auto& body = Body(crate, Motion::Dynamic, true);
  Steps(200);
  // An assertion, because the waking check below proves nothing if the crate never fell asleep in
  // these four seconds.
  ASSERT_TRUE(body.IsSleeping());
  // The cart has no body or collider; the crate is moved only through the transform hierarchy.
  cart.transform().SetPosition({0, 0, 6});
  Steps(1);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_NEAR(crate.transform().position().z, 6, 1e-4f);
  EXPECT_NEAR(body.worldCenterOfMass().z, 6, 1e-4f);
}

TEST_F(PhysicsTest, DragSlowsABody) {
  SceneObject& slow = Thing("slow", {0, 0, 0}, Motion::Dynamic, false);
  SceneObject& free = Thing("free", {0, 0, 10}, Motion::Dynamic, false);
  slow.GetComponent<Rigidbody>()->SetDrag(2);
  for (SceneObject* o : {&slow, &free}) o->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Steps(50);
  EXPECT_NEAR(free.GetComponent<Rigidbody>()->velocity().x, 5, 1e-5);
  // 1 / (1 + 2 * 0.02) per step, 50 steps.
  EXPECT_NEAR(slow.GetComponent<Rigidbody>()->velocity().x, 5 * std::pow(1 / 1.04f, 50.0f), 0.01f);
}

TEST_F(PhysicsTest, BadMassIsReplacedWithAWarning) {
  SceneObject& o = Thing("heavy", {0, 0, 0}, Motion::Dynamic, false);
  auto& body = *o.GetComponent<Rigidbody>();
  body.SetMass(-3);
  // With the mass replaced by 1, an impulse of 1 gives speed 1; a mass of -3 would have sent the
  // body backwards.
  body.AddForce({1, 0, 0}, ForceMode::Impulse);
  EXPECT_FLOAT_EQ(body.mass(), 1);
  EXPECT_NEAR(body.velocity().x, 1, 1e-6);
}
