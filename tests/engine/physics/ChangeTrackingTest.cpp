// The simulation looks only at what changed since the last step: these scenes change one thing
// (a transform, a parent, a collider or body setting, a field written by name) among many
// objects at rest, and check that the next step or query sees it.
#include <functional>
#include <optional>
#include <string>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

// Writes one field the way the inspector does: by name through the type registry, then tells
// the component its fields changed.
template <class T>
void WriteByName(Component& c, const std::string& field, const T& value) {
  // The write goes straight to memory and skips the component's setters. The cast from the field's
  // address is unchecked, so T has to be the field's exact type, which is why callers pass a Vec3
  // or a bool.
  const TypeInfo& info = *c.type();
  const FieldInfo* f = info.FindField(field);
  // A failed ASSERT returns from this helper only, so the calling test carries on; it also
  // requires the helper to return void.
  ASSERT_NE(f, nullptr) << field;
  *static_cast<T*>(f->access(info.cast(&c))) = value;
  // A raw write leaves no trace by itself; this call is how the component learns that its fields
  // may differ from what was last simulated.
  c.FieldsChanged();
}

}  // namespace

// A crate asleep on the ground among a crowd of sleepers, and a static wall on a stand.
class ChangeTracking : public PhysicsTest {
 public:
  ChangeTracking() {
    Ground();
    // Forty boxes in a row along x from -20 to 19 at z = -15, far enough from the crate and the
    // wall to stay out of the other cases. idle12 therefore sits at x = -8 and idle13 at x = -7.
    for (int i = 0; i < 40; ++i) Thing("idle" + std::to_string(i), {-20.0f + i, 0.5f, -15}, Motion::Dynamic, false);
    crate = &Thing("crate", {0, 0.5f, 0}, Motion::Dynamic, false);
    crateBody = crate->GetComponent<Rigidbody>();
    crateBox = crate->GetComponent<BoxCollider>();
    crateEar = &crate->AddComponent<Listener>();
    // The stand has no collider of its own. It exists so that the wall can be moved or scaled
    // through its parent without its own local transform changing.
    stand = &Make("stand", {0, 0, 10});
    wall = &Make("wall", {0, 1, 10}, stand);
    wallBox = &Box(*wall, {4, 2, 1});
    // Turns gravity on for the crate and the idle boxes alike; the wall and the stand have no
    // Rigidbody and are skipped.
    for (const auto& o : world->objects())
      if (auto* b = o->GetComponent<Rigidbody>()) b->SetUseGravity(true);
    // A step is 0.02 s, so this is four seconds for the bodies to settle and fall asleep before a
    // case changes anything.
    Steps(200);
  }
  using PhysicsTest::Steps;
  // Distance along +z from (0, 1, 0) to the first solid thing.
  std::optional<float> RayToWall() {
    // Starts at z = 0.6, just past the crate's front face at 0.5, and the last argument leaves
    // triggers out of the search. The wall is centred at z = 10 and one unit thick, so its face is
    // at 9.5 and the distance is 9.5 - 0.6 = 8.9.
    const auto hit = physics->Raycast({0, 1, 0.6f}, {0, 0, 1}, 100, false);
    if (!hit) return std::nullopt;
    return hit->distance;
  }

  // Set once in the constructor and used by the case tables, which reach the scene through the
  // fixture they are handed. They are plain pointers and the fixture does not delete what they
  // point at.
  SceneObject* crate = nullptr;
  Rigidbody* crateBody = nullptr;
  BoxCollider* crateBox = nullptr;
  Listener* crateEar = nullptr;
  SceneObject* stand = nullptr;
  SceneObject* wall = nullptr;
  BoxCollider* wallBox = nullptr;
};

// Guards the premise of the other cases: if the crate were awake or the wall elsewhere at the
// start, they could pass or fail for the wrong reason.
TEST_F(ChangeTracking, SceneStartsAtRest) {
  EXPECT_TRUE(crateBody->IsSleeping());
  ASSERT_TRUE(RayToWall());
  EXPECT_NEAR(*RayToWall(), 8.9f, 1e-3f);
}

// One change to the resting scene and what must hold afterwards. The functions take the fixture as
// an argument because the table is built before any fixture exists. The default of one step is the
// strictest setting, as the change has to be picked up at once; rows that need time to fall or
// settle ask for more.
struct RunTimeChange {
  const char* name;
  std::function<void(ChangeTracking&)> change;
  std::function<void(ChangeTracking&)> expect;
  int steps = 1;
};

void PrintTo(const RunTimeChange& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because ChangeTracking already brings the test
// base class; TestWithParam would add a second one.
class ChangeTrackingCases : public ChangeTracking, public testing::WithParamInterface<RunTimeChange> {};

TEST_P(ChangeTrackingCases, IsSeenByTheNextStep) {
  GetParam().change(*this);
  Steps(GetParam().steps);
  GetParam().expect(*this);
}

// Distances to the wall all follow from its near face minus the ray's start at 0.6, so each row
// changes one term of that sum. Rows that end in "WrittenByName" repeat a setter row through the
// type registry and must reach the same result.
const RunTimeChange kChanges[] = {
    {"SleepingBodyMovedByCode",
     [](ChangeTracking& s) {
       s.crate->transform().SetPosition({5, 0.5f, 3});
     },
     [](ChangeTracking& s) {
       ExpectNear(s.crateBody->worldCenterOfMass(), {5, 0.5f, 3}, 0.01f);
       EXPECT_FALSE(s.crateBody->IsSleeping());
     }},
    {"SlidingBodyMovedByCodeRightAfterAStep",
     [](ChangeTracking& s) {
       // The push is along z and the later move sets x, so x shows whether the move was kept while
       // the body goes on sliding in z.
       s.crateBody->SetVelocity({0, 0, 2});
       s.Steps(3);  // physics moved it last
       s.crate->transform().SetPosition({-5, 0.5f, 2});
     },
     [](ChangeTracking& s) {
       EXPECT_NEAR(s.crate->transform().position().x, -5, 1e-3f);
       EXPECT_NEAR(s.crateBody->worldCenterOfMass().x, -5, 1e-3f);
     }},
    {"StaticMovedWithItsParent",
     [](ChangeTracking& s) {
       // The stand goes from z = 10 to 14 and carries the wall with it: 14 - 0.5 - 0.6 = 12.9. The
       // wall's own local position is untouched, so the change has to be noticed through the
       // parent.
       s.stand->transform().SetPosition({0, 0, 14});
     },
     [](ChangeTracking& s) {
       ASSERT_TRUE(s.RayToWall());
       EXPECT_NEAR(*s.RayToWall(), 12.9f, 1e-3f);
     }},
    {"StaticParentScaled",
     [](ChangeTracking& s) {
       // The wall sits at the stand's own z, so scaling keeps its centre at 10 and only its half
       // thickness grows, from 0.5 to 1.5.
       s.stand->transform().SetLocalScale({1, 1, 3});
     },
     [](ChangeTracking& s) {
       ASSERT_TRUE(s.RayToWall());
       EXPECT_NEAR(*s.RayToWall(), 10 - 1.5f - 0.6f, 1e-3f) << "the wall is three times as thick";
     }},
    {"StaticResized",
     [](ChangeTracking& s) {
       // A depth of 5 puts the near face at 10 - 2.5 = 7.5, which is 6.9 from the ray's start.
       s.wallBox->SetSize({4, 2, 5});
     },
     [](ChangeTracking& s) {
       ASSERT_TRUE(s.RayToWall());
       EXPECT_NEAR(*s.RayToWall(), 6.9f, 1e-3f);
     }},
    {"StaticCentreMoved",
     [](ChangeTracking& s) {
       // The box moves within its object: its centre is now at 7 and its face at 6.5, giving 5.9.
       s.wallBox->SetCenter({0, 0, -3});
     },
     [](ChangeTracking& s) {
       ASSERT_TRUE(s.RayToWall());
       EXPECT_NEAR(*s.RayToWall(), 5.9f, 1e-3f);
     }},
    {"StaticMadeATrigger", [](ChangeTracking& s) { s.wallBox->SetIsTrigger(true); },
     [](ChangeTracking& s) { EXPECT_FALSE(s.RayToWall()) << "solid rays pass through triggers"; }},
    {"RestingBodyMadeATriggerFallsThroughTheGround",
     [](ChangeTracking& s) {
       // Drops the contacts heard while the scene settled, so that the check for no collisions
       // covers only what follows the change.
       s.crateEar->collisions.clear();
       s.crateBox->SetIsTrigger(true);
     },
     [](ChangeTracking& s) {
       // Thirty steps are 0.6 s of free fall, about 1.8 units down from 0.5, which clears -1.
       EXPECT_LT(s.crate->transform().position().y, -1);
       EXPECT_TRUE(s.crateEar->collisions.empty());
     },
     30},
    {"RestingBodyGrown",
     [](ChangeTracking& s) {
       // The centre is still at 0.5 when the box becomes three units tall, so it starts one unit
       // deep in the ground and has to be pushed up to 1.5.
       s.crateBox->SetSize({1, 3, 1});
       // Woken by hand, so the row checks that the new size reaches the simulation and does not
       // depend on a resize waking a sleeper.
       s.crateBody->WakeUp();
     },
     [](ChangeTracking& s) {
       EXPECT_NEAR(s.crate->transform().position().y, 1.5f, 0.02f) << "stands on its new half height";
     },
     100},
    {"RestingBodyMadeKinematicThenMovedByCode",
     [](ChangeTracking& s) {
       // Had the body stayed dynamic, twenty steps of gravity would pull it down by about 0.8
       // units, far outside the tolerance.
       s.crateBody->SetIsKinematic(true);
       s.crate->transform().SetPosition({0, 3, 0});
     },
     [](ChangeTracking& s) {
       EXPECT_NEAR(s.crate->transform().position().y, 3, 1e-5f) << "no longer falls";
       EXPECT_NEAR(s.crateBody->worldCenterOfMass().y, 3, 1e-5f);
     },
     20},
    {"BodyLiftedWithGravityTurnedOff",
     [](ChangeTracking& s) {
       s.crateBody->SetUseGravity(false);
       s.crate->transform().SetPosition({0, 4, 0});
     },
     [](ChangeTracking& s) { EXPECT_NEAR(s.crate->transform().position().y, 4, 1e-4f); }, 20},
    {"SizeWrittenByName", [](ChangeTracking& s) { WriteByName(*s.wallBox, "size", Vec3(4, 2, 5)); },
     [](ChangeTracking& s) {
       ASSERT_TRUE(s.RayToWall());
       EXPECT_NEAR(*s.RayToWall(), 6.9f, 1e-3f);
     }},
    {"KinematicWrittenByName",
     [](ChangeTracking& s) {
       // Both the raw flag and the move are made before the step, which has to apply them
       // together: a move alone would wake a dynamic body that then falls.
       WriteByName(*s.crateBody, "isKinematic", true);
       s.crate->transform().SetPosition({0, 3, 0});
     },
     [](ChangeTracking& s) { EXPECT_NEAR(s.crate->transform().position().y, 3, 1e-5f); }, 20},
    {"GravityWrittenByName",
     [](ChangeTracking& s) {
       WriteByName(*s.crateBody, "useGravity", false);
       s.crate->transform().SetPosition({0, 4, 0});
     },
     [](ChangeTracking& s) { EXPECT_NEAR(s.crate->transform().position().y, 4, 1e-4f); }, 20},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTrackingCases, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeTracking, QueryRightAfterAMoveSeesItAndTheStepAfterStillMovesTheBody) {
  // Moved, then queried before any step: the query syncs it, and the step still treats it as
  // carried, not as already there.
  SceneObject& platform = Thing("platform", {-8, 0.5f, 0}, Motion::Kinematic, false, {2, 1, 2});
  auto& platformBody = *platform.GetComponent<Rigidbody>();
  Steps(10);
  ASSERT_TRUE(platformBody.IsSleeping()) << "a mover left standing rests";
  // At z = -13 the platform reaches to -14, half a unit short of the sleeping row, so the query
  // finds the platform alone and nothing is pushed yet.
  platform.transform().SetPosition({-8, 0.5f, -13});
  EXPECT_EQ(physics->OverlapSphere({-8, 0.5f, -13}, 0.2f).size(), 1u);
  Steps(1);
  EXPECT_FALSE(platformBody.IsSleeping()) << "moved since the last step: it woke";
  platform.transform().SetPosition({-8, 0.5f, -15});  // sweeps into the row of sleeping boxes
  Steps(5);
  bool pushed = false;
  // At z = -15 the platform covers x from -9 to -7, which takes in the centre of idle12 and half
  // of idle13. Either one leaving its starting place is enough.
  for (const auto& o : world->objects())
    if (o->name() == "idle12" || o->name() == "idle13")
      pushed = pushed || o->transform().position() != Vec3(o->name() == "idle12" ? -8 : -7, 0.5f, -15);
  EXPECT_TRUE(pushed) << "the woken mover pushes what it moved into";
}

TEST_F(ChangeTracking, BodiesUnderABodyPhysicsMovesStayWhereBulletHasThem) {
  // An awake parent, a sleeping child under it and an awake grandchild under that: each moves
  // on its own, none is dragged by the pose written for the one above.
  SceneObject& parent = Make("parent", {0, 20, 0});
  Box(parent);
  auto& parentBody = Body(parent, Motion::Dynamic, false);
  SceneObject& child = Make("child", {0, 25, 0}, &parent);
  Box(child);
  auto& childBody = Body(child, Motion::Dynamic, false);
  SceneObject& grandchild = Make("grandchild", {0, 30, 0}, &child);
  Box(grandchild);
  auto& grandchildBody = Body(grandchild, Motion::Dynamic, false);
  // Long enough for all three to fall asleep; the two velocities set below then wake the parent
  // and the grandchild but not the child between them.
  Steps(150);
  ASSERT_TRUE(childBody.IsSleeping());
  parentBody.SetVelocity({10, 0, 0});
  grandchildBody.SetVelocity({0, 0, 10});
  Steps(25);
  // 25 steps are half a second, so 10 units per second carry the parent 5 along x and the
  // grandchild 5 along z.
  EXPECT_NEAR(parent.transform().position().x, 5, 1e-3f);
  EXPECT_TRUE(childBody.IsSleeping());
  ExpectNear(child.transform().position(), {0, 25, 0}, 1e-4f);
  // Checks the simulated body as well as the transform, since one could stay put while the other
  // is dragged by the parent.
  ExpectNear(childBody.worldCenterOfMass(), {0, 25, 0}, 1e-4f);
  ExpectNear(grandchild.transform().position(), {0, 30, 5}, 1e-3f);
  ExpectNear(grandchildBody.worldCenterOfMass(), {0, 30, 5}, 1e-3f);
}

// A body with no collider, no gravity and no motion (a ragdoll piece waiting for its death)
// has nothing to simulate; whatever gives it something to do must bring it back to life.
struct WakeCase {
  // One way to give an idle body something to do, with the state expected half a second later.
  const char* name;
  std::function<void(SceneObject& piece, Rigidbody& body)> wake;
  std::function<void(SceneObject& piece, Rigidbody& body)> expect;
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class IdleBody : public ChangeTracking, public testing::WithParamInterface<WakeCase> {};

// The steps before the wake let the body be treated as having nothing to simulate; waking it
// straight after creation would not test the return.
TEST_P(IdleBody, ComesBackToLife) {
  SceneObject& owner = Make("owner", {0, 5, 5});
  SceneObject& piece = Make("piece", {0, 6, 5}, &owner);
  auto& body = Body(piece, Motion::Dynamic, false);
  Steps(5);
  GetParam().wake(piece, body);
  Steps(25);
  GetParam().expect(piece, body);
}

const WakeCase kWakes[] = {
    {"Pushed",
     [](SceneObject&, Rigidbody& b) {
       b.SetVelocity({0, 0, 4});
     },
     [](SceneObject& p, Rigidbody& b) {
       // 4 units per second for half a second take it from z = 5 to 7, with no drag on the speed.
       ExpectNear(p.transform().position(), {0, 6, 7}, 1e-3f);
       ExpectNear(b.velocity(), {0, 0, 4}, 1e-4f);
     }},
    {"Forced",
     [](SceneObject&, Rigidbody& b) {
       // An impulse of 2 on a body of mass 1 gives 2 units per second, so it ends one unit
       // further, at z = 6.
       b.AddForce({0, 0, 2}, ForceMode::Impulse);
     },
     [](SceneObject& p, Rigidbody&) { EXPECT_NEAR(p.transform().position().z, 6, 1e-3f); }},
    {"Spun",
     [](SceneObject&, Rigidbody& b) {
       b.SetAngularVelocity({0, 2, 0});
     },
     [](SceneObject& p, Rigidbody&) {
       // 2 radians per second for half a second is a turn of 1 radian, and the dot product with
       // the identity is cos(0.5), about 0.88. The absolute value is taken because a quaternion
       // and its negative are the same rotation.
       EXPECT_LT(std::abs(glm::dot(p.transform().rotation(), Quat(1, 0, 0, 0))), 0.9f);
     }},
    {"GivenGravity", [](SceneObject&, Rigidbody& b) { b.SetUseGravity(true); },
     [](SceneObject& p, Rigidbody&) { EXPECT_NEAR(p.transform().position().y, 6 - 0.5f * 9.81f * 0.25f, 0.1f); }},
    {"GivenACollider",
     [](SceneObject& p, Rigidbody& b) {
       // The collider arrives after the body, so it has to be attached to the existing Rigidbody
       // and also show up in queries.
       p.AddComponent<BoxCollider>();
       b.SetUseGravity(true);
     },
     [](SceneObject& p, Rigidbody& b) {
       EXPECT_LT(p.transform().position().y, 6);
       ASSERT_EQ(b.gameObject().GetComponent<BoxCollider>()->attachedRigidbody(), &b);
       EXPECT_FALSE(p.world().GetSubsystem<PhysicsWorld>()->OverlapSphere(p.transform().position(), 0.1f).empty());
     }},
    {"CarriedByItsOwner",
     [](SceneObject& p, Rigidbody&) {
       // Only the owner moves. The piece sits one unit above it and must follow in its transform
       // and in the simulated body, though nothing pushed it.
       p.transform().parent()->SetPosition({3, 5, 5});
     },
     [](SceneObject& p, Rigidbody& b) {
       ExpectNear(p.transform().position(), {3, 6, 5}, 1e-5f);
       ExpectNear(b.worldCenterOfMass(), {3, 6, 5}, 1e-5f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Wakes, IdleBody, testing::ValuesIn(kWakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeTracking, PartOfAMovingBodyMovedByCodeRightAfterAStepIsSeen) {
  // Physics has just moved the cart (and with it the transforms of its parts); code then
  // slides one part along before anything reads it. The body's shape must follow.
  SceneObject& cart = Make("cart", {0, 20, 20});
  auto& body = Body(cart, Motion::Dynamic, false);
  SceneObject& front = Make("front", {0, 20, 21}, &cart);
  Box(front);
  Box(Make("back", {0, 20, 19}, &cart));
  body.SetVelocity({1, 0, 0});
  Steps(3);
  front.transform().SetLocalPosition({0, 0, 4});
  Steps(1);
  // Worked out after the step because the cart is still moving; a fixed world position would drift
  // away from the part.
  const Vec3 at = cart.transform().TransformPoint({0, 0, 4});
  const auto found = physics->OverlapSphere(at, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject().name(), "front");
  // The part's former place must be empty, or the body would be carrying both the old and the new
  // shape. The back part ends at local z = -0.5 and cannot be what is found here.
  EXPECT_TRUE(physics->OverlapSphere(cart.transform().TransformPoint({0, 0, 1}), 0.1f).empty());
}

TEST_F(ChangeTracking, TriggerRidingABodyPhysicsMovesGoesWithIt) {
  SceneObject& sled = Make("sled", {-10, 20, 30});
  auto& body = Body(sled, Motion::Dynamic, false);
  Box(sled);
  SceneObject& sensor = Make("sensor", {-10, 20, 32}, &sled);
  Box(sensor, {1, 1, 1}, true);
  auto& heard = sensor.AddComponent<Listener>();
  Thing("post", {0, 20, 32}, Motion::Static, false);
  body.SetVelocity({10, 0, 0});
  Steps(60);  // slides past the post: the sled's own box passes beside it, the sensor through it
  // 60 steps are 1.2 s, so the sled travels 12 units from x = -10 to 2.
  EXPECT_NEAR(sled.transform().position().x, 2, 0.01f);
  EXPECT_EQ(heard.triggers, std::vector<std::string>{"post"});
  // By now the sensor is two units past the post, so the sphere can meet only the sensor, which
  // shows that its trigger shape followed the sled.
  const auto found = physics->OverlapSphere(sensor.transform().position(), 0.3f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject().name(), "sensor");
}
