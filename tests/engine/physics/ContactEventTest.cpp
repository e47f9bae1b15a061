/*
 * Checks which contact events colliders deliver, to whom, how often and with what data. Most
 * scenes are built to overlap or collide within a few steps, and listeners attached to the objects
 * record what they hear for comparison. Two small behaviours change the scene from inside their
 * callbacks, to pin down what happens to pairs still waiting to be told in the same step. The last
 * tests cover repeatable results and static triggers meeting a sleeping body.
 */
#include <array>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

enum class Heard { None, Collision, Trigger };

struct Kind {
  Motion motion;
  bool trigger;
};
const char* Name(const Kind& k) {
  // Indexed by the numeric value of Motion, so the rows must stay in the order dynamic, kinematic,
  // static.
  static const char* names[3][2] = {{"dynamic solid", "dynamic trigger"},
                                    {"kinematic solid", "kinematic trigger"},
                                    {"static solid", "static trigger"}};
  return names[static_cast<int>(k.motion)][k.trigger ? 1 : 0];
}

constexpr Kind Ds{Motion::Dynamic, false}, Dt{Motion::Dynamic, true};
constexpr Kind Ks{Motion::Kinematic, false}, Kt{Motion::Kinematic, true};
constexpr Kind Ss{Motion::Static, false}, St{Motion::Static, true};

struct MatrixRow {
  Kind a, b;
  Heard heard;  // what each side hears, exactly once
};

}  // namespace

// Two overlapping colliders of every kind pairing, both orders of creation.
TEST_F(PhysicsTest, EventMatrix) {
  // Six kinds make 21 unordered pairs, counting each kind with itself. The rows follow two rules:
  // two solids collide when at least one is dynamic, and a pair with a trigger is heard unless
  // both sides are static.
  const std::array<MatrixRow, 21> rows{{
      {Ds, Ds, Heard::Collision}, {Ds, Dt, Heard::Trigger}, {Ds, Ks, Heard::Collision}, {Ds, Kt, Heard::Trigger},
      {Ds, Ss, Heard::Collision}, {Ds, St, Heard::Trigger}, {Dt, Dt, Heard::Trigger},   {Dt, Ks, Heard::Trigger},
      {Dt, Kt, Heard::Trigger},   {Dt, Ss, Heard::Trigger}, {Dt, St, Heard::Trigger},   {Ks, Ks, Heard::None},
      {Ks, Kt, Heard::Trigger},   {Ks, Ss, Heard::None},    {Ks, St, Heard::Trigger},   {Kt, Kt, Heard::Trigger},
      {Kt, Ss, Heard::Trigger},   {Kt, St, Heard::Trigger}, {Ss, Ss, Heard::None},      {Ss, St, Heard::None},
      {St, St, Heard::None},
  }};
  for (const MatrixRow& row : rows) {
    // Runs each pair in both creation orders, because which object was made first must not change
    // who hears what.
    for (bool swapped : {false, true}) {
      const Kind first = swapped ? row.b : row.a, second = swapped ? row.a : row.b;
      SCOPED_TRACE(std::string(Name(first)) + " vs " + Name(second));
      // A new world for each run, so no contact or event carries over from the previous pair.
      World w(types);
      auto make = [&](const char* name, Vec3 at, Kind k) -> Listener& {
        SceneObject& o = w.CreateObject(name);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().SetIsTrigger(k.trigger);
        // A static object is one with no Rigidbody at all; kinematic and dynamic differ by a flag
        // on the body.
        if (k.motion != Motion::Static) {
          auto& b = o.AddComponent<Rigidbody>();
          b.SetIsKinematic(k.motion == Motion::Kinematic);
          b.SetUseGravity(false);
        }
        return o.AddComponent<Listener>();
      };
      Listener& a = make("first", {0, 0, 0}, first);
      // The unit boxes are 0.8 apart and so overlap by 0.2 from the start.
      Listener& b = make("second", {0, 0.8f, 0}, second);
      // Several steps rather than one, so that an event repeated while the overlap lasts would
      // show up as a second entry.
      for (int i = 0; i < 5; ++i) w.Step(Time::kFixedDeltaTime);
      for (Listener* side : {&a, &b}) {
        const char* other = side == &a ? "second" : "first";
        EXPECT_EQ(side->collisions.size(), row.heard == Heard::Collision ? 1u : 0u) << "at " << side->name();
        if (row.heard == Heard::Trigger)
          EXPECT_EQ(side->triggers, std::vector<std::string>{other}) << "at " << side->name();
        else EXPECT_TRUE(side->triggers.empty()) << "at " << side->name();
      }
    }
  }
}

TEST_F(PhysicsTest, CollisionCarriesOtherSidePointsNormalsAndRelativeVelocity) {
  SceneObject& ground = Ground();
  auto& groundEar = ground.AddComponent<Listener>();
  SceneObject& ball = Make("ball", {0, 0.6f, 0});
  auto& sphere = ball.AddComponent<SphereCollider>();
  auto& body = Body(ball, Motion::Dynamic);
  body.SetVelocity({0, -3, 0});
  auto& ballEar = ball.AddComponent<Listener>();
  Steps(10);

  ASSERT_EQ(ballEar.collisions.size(), 1u);
  const Collision& seenByBall = ballEar.collisions[0];
  EXPECT_EQ(seenByBall.gameObject.get(), &ground);
  EXPECT_EQ(seenByBall.collider.get(), ground.GetComponent<BoxCollider>());
  // The ground has a collider but no Rigidbody, so this reference is empty; the ground's own
  // record below does name the ball's body.
  EXPECT_FALSE(seenByBall.rigidbody);
  ASSERT_FALSE(seenByBall.contacts.empty());
  for (const ContactPoint& p : seenByBall.contacts) {
    EXPECT_NEAR(p.normal.y, 1, 1e-3) << "points from the ground towards the ball";
    EXPECT_NEAR(p.point.y, 0, 0.05) << "on the ground's surface";
  }
  // The velocity is the other side's minus one's own: 0 - (-3) = 3 for the ball, and -3 for the
  // ground. The bounds of 2.5 leave room for changes during the fall.
  EXPECT_GT(seenByBall.relativeVelocity.y, 2.5f);  // the ground rises towards the falling ball

  ASSERT_EQ(groundEar.collisions.size(), 1u);
  const Collision& seenByGround = groundEar.collisions[0];
  EXPECT_EQ(seenByGround.gameObject.get(), &ball);
  EXPECT_EQ(seenByGround.collider.get(), &sphere);
  EXPECT_EQ(seenByGround.rigidbody.get(), &body);
  ASSERT_FALSE(seenByGround.contacts.empty());
  // Each side gets the normal pointing from the other object towards itself, so the ground's copy
  // is the ball's turned round.
  EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1, 1e-3);
  EXPECT_NEAR(seenByGround.contacts[0].point.y, 0, 0.05) << "on the ball's surface";
  EXPECT_LT(seenByGround.relativeVelocity.y, -2.5f);
}

TEST_F(PhysicsTest, EnterFiresOncePerTouchAndAgainAfterSeparation) {
  SceneObject& ground = Ground();
  auto& groundEar = ground.AddComponent<Listener>();
  SceneObject& box = Thing("box", {0, 0.6f, 0}, Motion::Dynamic, false);
  box.GetComponent<Rigidbody>()->SetUseGravity(true);
  Steps(150);  // lands and rests
  EXPECT_EQ(groundEar.collisions.size(), 1u);

  // A kinematic trigger sweeping through the box, out, and back through it.
  SceneObject& sweep = Thing("sweep", {-3, 0.5f, 0}, Motion::Kinematic, true);
  // Added once the box is resting, so its landing is not recorded and only the sweep is heard.
  auto& boxEar = box.AddComponent<Listener>();
  // One step at each place. The unit boxes overlap only at x = 0, since at 1.5 there is a gap of
  // half a unit, so the path out and back enters twice with a clear separation between.
  for (float x : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f, 1.5f, 0.0f, -1.5f, -3.0f}) {
    sweep.transform().SetPosition({x, 0.5f, 0});
    Steps(1);
  }
  EXPECT_EQ(boxEar.triggers, (std::vector<std::string>{"sweep", "sweep"}));
  EXPECT_EQ(groundEar.triggers, std::vector<std::string>{"sweep"}) << "the sweep slides on the ground all along";
  EXPECT_EQ(groundEar.collisions.size(), 1u) << "resting does not re-enter";
}

TEST_F(PhysicsTest, EventsReachTheBodyObjectOncePerObject) {
  Ground();
  // The parent has a body but no collider. Its two children supply the shapes, one on each side,
  // and both start 0.1 deep in the ground so that they touch at once.
  SceneObject& parent = Make("parent", {0, 0.4f, 0});
  Body(parent, Motion::Dynamic);
  auto& parentEar = parent.AddComponent<Listener>();
  SceneObject& left = Make("left", {-1, 0.4f, 0}, &parent);
  SceneObject& right = Make("right", {1, 0.4f, 0}, &parent);
  Box(left);
  Box(right);
  auto& leftEar = left.AddComponent<Listener>();
  Steps(3);
  // One collider pair per child; the body's object hears both, the child only its own.
  EXPECT_EQ(parentEar.collisions.size(), 2u);
  ASSERT_EQ(leftEar.collisions.size(), 1u);
  EXPECT_EQ(leftEar.collisions[0].gameObject->name(), "ground");
  for (const Collision& c : parentEar.collisions) EXPECT_EQ(c.gameObject->name(), "ground");
}

namespace {
// Destroys whatever it touches, retags it, and switches its own collider off on the second hit.
struct Wrecker : Behaviour {
  static void Describe(TypeBuilder<Wrecker>&) {}
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++hits;
    c.gameObject->SetTag("Wrecked");
    // Destroys the other object while its pair is still being reported, so later users of that
    // object in the same dispatch have to cope with its absence.
    world().Destroy(*c.gameObject);
    // Waits for the second hit, so that some pairs are delivered and some are still queued when
    // the collider goes off.
    if (hits == 2) gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
  }
};
}  // namespace

TEST_F(PhysicsTest, CallbacksThatDestroyRetagOrDisableDoNotBreakDispatch) {
  SceneObject& ground = Ground();
  auto& wrecker = ground.AddComponent<Wrecker>();
  // These references turn empty when their object is destroyed, which lets the checks below ask
  // which crates survived.
  std::vector<Ref<SceneObject>> crates;
  for (int i = 0; i < 4; ++i) {
    // Two units apart, so the crates do not touch each other, and 0.1 deep in the ground, so all
    // four pairs begin in the same step.
    SceneObject& crate = Thing("crate" + std::to_string(i), {i * 2.0f, 0.4f, 0}, Motion::Dynamic, false);
    crate.AddComponent<Listener>();
    crates.emplace_back(&crate);
  }
  Steps(1);
  // The ground's collider went off after its second hit, so the last two pairs were dropped.
  EXPECT_EQ(wrecker.hits, 2);
  EXPECT_FALSE(crates[0]);
  EXPECT_FALSE(crates[1]);
  ASSERT_TRUE(crates[2] && crates[3]);
  EXPECT_TRUE(crates[2]->GetComponent<Listener>()->collisions.empty());
  // With its collider off the ground can no longer be touched, so further steps must not add hits.
  Steps(5);
  EXPECT_EQ(wrecker.hits, 2);
}

namespace {
// Switches its own collider off when something enters it, as a character does when it dies.
struct Faint : Behaviour {
  static void Describe(TypeBuilder<Faint>&) {}
  int heard = 0;
  void OnTriggerEnter(Collider&) override {
    ++heard;
    gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
  }
};
}  // namespace

TEST_F(PhysicsTest, BothSidesOfAPairHearItEvenWhenTheFirstSwitchesItselfOff) {
  // Made first, so its side of the pair is told first.
  SceneObject& victim = Thing("victim", {0, 0, 0}, Motion::Static, false);
  auto& faint = victim.AddComponent<Faint>();
  // Each fist overlaps the victim by 0.2 from its own side. The fists are 1.6 apart and do not
  // touch, so the victim is the only thing either could hear.
  SceneObject& fist = Thing("fist", {0, 0, 0.8f}, Motion::Kinematic, true);
  auto& ear = fist.AddComponent<Listener>();
  // A second fist in the same step meets a collider already switched off.
  SceneObject& late = Thing("late", {0, 0, -0.8f}, Motion::Kinematic, true);
  auto& lateEar = late.AddComponent<Listener>();
  Steps(1);
  EXPECT_EQ(faint.heard, 1);
  // A pair whose delivery has begun is finished for both sides, even though the victim's collider
  // went off in between.
  ASSERT_EQ(ear.triggers.size(), 1u);
  EXPECT_EQ(ear.triggers[0], "victim");
  // This pair had not been started when the collider went off, so it is dropped for both sides:
  // the victim's count stays at 1 as well.
  EXPECT_TRUE(lateEar.triggers.empty());
}

TEST_F(PhysicsTest, SameSceneGivesSameEventsAndPositions) {
  struct Outcome {
    std::vector<std::string> heard;
    std::vector<float> numbers;  // contact points, then final positions
    // Compares the floats exactly. Two runs must agree to the last bit, not merely come close.
    bool operator==(const Outcome&) const = default;
  };
  auto run = [this] {
    // Each run has its own world, which is gone when the lambda returns, so the outcome keeps
    // names and numbers rather than pointers.
    World w(types);
    SceneObject& ground = w.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({50, 1, 50});
    auto& ear = ground.AddComponent<Listener>();
    std::vector<SceneObject*> bodies;
    for (int i = 0; i < 40; ++i) {
      SceneObject& o = w.CreateObject("b" + std::to_string(i));
      // Staggered columns, rising heights, varied tilts and alternating shapes make the bodies
      // strike one another on the way down, where any difference in order would spread into the
      // final positions.
      o.transform().SetPosition({(i % 4) * 0.7f, 1 + i * 0.6f, (i % 3) * 0.5f});
      o.transform().SetEulerAngles({i * 7.0f, i * 13.0f, 0});
      if (i % 2) o.AddComponent<BoxCollider>();
      else o.AddComponent<SphereCollider>();
      o.AddComponent<Rigidbody>();
      bodies.push_back(&o);
    }
    for (int i = 0; i < 200; ++i) w.Step(Time::kFixedDeltaTime);
    Outcome out;
    for (const Collision& c : ear.collisions) {
      out.heard.push_back(c.gameObject->name());
      out.numbers.push_back(c.contacts.at(0).point.x);
    }
    for (SceneObject* o : bodies) {
      const Vec3 p = o->transform().position();
      out.numbers.insert(out.numbers.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  const Outcome first = run();
  // Makes sure there is something to compare, as two empty outcomes would also be equal.
  EXPECT_GE(first.heard.size(), 10u);
  EXPECT_TRUE(first == run());
}

TEST_F(PhysicsTest, StaticCollidersMadeOrMovedFindSleepingBodies) {
  Ground();
  SceneObject& box = Thing("box", {0, 0.5f, 0}, Motion::Dynamic, false);
  auto& body = *box.GetComponent<Rigidbody>();
  body.SetUseGravity(true);
  auto& ear = box.AddComponent<Listener>();
  Steps(200);
  ASSERT_TRUE(body.IsSleeping());

  // Nothing about the sleeping box itself changes here, so the pair has to be found from the
  // static trigger's side.
  Thing("made", {0, 0.5f, 0}, Motion::Static, true);  // appears around the sleeping box
  Steps(2);
  // Starts 20 units away and is given steps there, so that the later event comes from the move and
  // not from its creation.
  SceneObject& zone = Thing("moved", {20, 0.5f, 0}, Motion::Static, true);
  Steps(5);
  zone.transform().SetPosition({0, 0.5f, 0.5f});
  EXPECT_EQ(physics->OverlapSphere({0, 0.5f, 0.5f}, 0.1f).size(), 3u)
      << "box, made, moved; the query must not put it to sleep";
  Steps(2);
  // Each trigger is heard once, in the order they reached the box; the query between the move and
  // the step must neither swallow the second event nor double it.
  EXPECT_EQ(ear.triggers, (std::vector<std::string>{"made", "moved"}));
  EXPECT_TRUE(body.IsSleeping()) << "triggers do not wake it";
}
