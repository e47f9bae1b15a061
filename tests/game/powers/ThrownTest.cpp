// The laser's steering, the shield's run through the enemy heads, the hammer's first-frame
// blast and spin, and the grapple hook's flight.
#include "tests/game/powers/PowerRig.h"

using namespace powertest;

namespace {
// Each template function builds a prototype with the one controller under test plus its collider
// and body, and Spawn puts a copy into the world. A test has to add any extra component to the
// template before spawning it, as the lifetime test does.
class Thrown : public PowerRig {
 protected:
  SceneObject& LaserTemplate() {
    SceneObject& t = Template("Laser");
    t.SetTag("Power");
    auto& c = t.AddComponent<SphereCollider>();
    c.SetRadius(0.2f);
    c.SetIsTrigger(true);
    t.AddComponent<Rigidbody>().SetUseGravity(false);
    t.AddComponent<LaserController>();
    return t;
  }
  SceneObject& ShieldTemplate() {
    SceneObject& t = Template("Shield");
    t.SetTag("Power");
    auto& c = t.AddComponent<SphereCollider>();
    c.SetRadius(0.4f);
    c.SetIsTrigger(true);
    auto& body = t.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    t.AddComponent<ShieldController>();
    return t;
  }
  SceneObject& HammerTemplate() {
    SceneObject& t = Template("Hammer");
    t.AddComponent<BoxCollider>().SetSize({0.3f, 0.3f, 0.8f});
    t.AddComponent<Rigidbody>().SetUseGravity(false);
    t.AddComponent<HammerController>();
    return t;
  }
  SceneObject& HookTemplate() {
    SceneObject& t = Template("Hook");
    t.AddComponent<SphereCollider>().SetRadius(0.2f);
    t.AddComponent<Rigidbody>().SetUseGravity(false);
    t.AddComponent<GrapController>();
    t.AddComponent<LineRenderer>();
    return t;
  }
  // The quaternion is the identity, w first, so every copy starts unrotated. A test that needs
  // another heading sets it after spawning.
  SceneObject& Spawn(SceneObject& templ, Vec3 at) { return world->Instantiate(templ, at, Quat{1, 0, 0, 0}); }
};
}  // namespace

TEST_F(Thrown, LaserFollowsTheFistToTargetLineAndCoastsOnceATargetIsGone) {
  SceneObject& fist = Make("fist", {0, 1, 0});
  SceneObject& enemy = Make("enemy", {10, 1, 10});
  SceneObject& bolt = Spawn(LaserTemplate(), {0, 5, 0});  // away from the fist: only the fist's line counts
  auto& laser = *bolt.GetComponent<LaserController>();
  laser.target = &enemy.transform();
  laser.point = &fist.transform();
  Rigidbody& rb = *bolt.GetComponent<Rigidbody>();
  Step();
  // From the fist at (0, 1, 0) to the enemy at (10, 1, 10) the line is (10, 0, 10), giving about
  // (14.1, 0, 14.1) at speed 20. Aiming from the bolt's own height of 5 would add a downward part.
  const Vec3 diagonal = glm::normalize(Vec3{1, 0, 1}) * 20.0f;
  EXPECT_NEAR(glm::length(rb.velocity() - diagonal), 0, 1e-3f);
  fist.transform().SetPosition({0, 1, 10});  // the fist moves: the bolt turns parallel to the new line
  Step();
  EXPECT_NEAR(glm::length(rb.velocity() - Vec3{20, 0, 0}), 0, 1e-3f);
  world->Destroy(enemy);
  Step(3);
  EXPECT_NEAR(glm::length(rb.velocity() - Vec3{20, 0, 0}), 0, 1e-3f) << "coasts on its last velocity";
  // If the bolt still remembered where the enemy stood, this move would turn it along (10, 0, 20),
  // to roughly (8.9, 0, 17.9).
  fist.transform().SetPosition({0, 1, -10});
  Step(3);
  EXPECT_NEAR(glm::length(rb.velocity() - Vec3{20, 0, 0}), 0, 1e-3f) << "no longer steered";
}

TEST_F(Thrown, ShieldFliesHeadToHeadAndVanishesAfterTheLast) {
  SceneObject& a = Enemy("a", {0, 0, 8});
  SceneObject& b = Enemy("b", {8, 0, 8});
  SceneObject& copy = Spawn(ShieldTemplate(), {0, 1.5f, 0});
  const Ref<SceneObject> shield(&copy);
  auto& s = *copy.GetComponent<ShieldController>();
  // Read before any Step, so the heads must already be listed once the copy is spawned.
  ASSERT_EQ(s.headCount(), 2u);
  std::vector<Vec3> turns;  // where the shield was when it moved on, and where it vanished
  int last = 0;
  Vec3 seen = copy.transform().position();
  while (shield && now() < 4) {
    Step();
    // The shield can vanish inside Step, and after that s and copy must not be touched. The
    // position kept in seen is then the one from its last surviving frame.
    if (!shield) break;
    seen = shield->transform().position();
    if (s.current() != last) {
      last = s.current();
      turns.push_back(seen);
    }
  }
  EXPECT_FALSE(shield) << "gone once it has run through every head";
  ASSERT_EQ(turns.size(), 1u) << "it moved on at a; the contact at b ends it in the same frame";
  EXPECT_LT(Distance(turns[0], headOf(a).transform().position()), 1.2f) << "first at a";
  EXPECT_LT(Distance(seen, headOf(b).transform().position()), 1.2f) << "then at b";
}

TEST_F(Thrown, ShieldCountsEnemyContactsNotTargets) {
  // Three distant heads keep the shield in flight: two counted contacts still leave one head to
  // go, so s stays valid to the end.
  Enemy("a", {0, 0, 30});
  Enemy("b", {0, 0, 40});
  Enemy("c", {0, 0, 50});
  SceneObject& copy = Spawn(ShieldTemplate(), {0, 1.5f, 0});
  auto& s = *copy.GetComponent<ShieldController>();
  Step();
  // An enemy body the shield was not aiming at, put on it twice.
  SceneObject& bystander = Make("bystander", {30, 0, 0}, "Enemy");
  bystander.AddComponent<BoxCollider>();
  bystander.AddComponent<Rigidbody>().SetIsKinematic(true);
  for (int visit = 1; visit <= 2; ++visit) {
    bystander.transform().SetPosition(copy.transform().position() + copy.transform().forward() * 0.4f);
    Step(2);
    EXPECT_EQ(s.current(), visit) << "visit " << visit;
    // Taken away between visits so that the second one begins a new contact instead of prolonging
    // the first.
    bystander.transform().SetPosition({30, 0, 0});
    Step(2);
  }
}

TEST_F(Thrown, ShieldKnowsOnlyTheHeadsActiveWhenThrown) {
  SceneObject& hidden = Enemy("hidden", {0, 0, 5});
  headOf(hidden).SetActive(false);
  SceneObject& later = Enemy("later", {0, 0, 8});
  SceneObject& copy = Spawn(ShieldTemplate(), {0, 1.5f, 20});
  auto& s = *copy.GetComponent<ShieldController>();
  EXPECT_EQ(s.headCount(), 1u);
  // Swapping which head is active after the throw must change neither the list nor the flight: the
  // shield still has to cover more than 4 units towards lower z in 0.3 seconds.
  headOf(later).SetActive(false);
  headOf(hidden).SetActive(true);
  StepTo(0.3);
  EXPECT_LT(copy.transform().position().z, 20 - 4) << "still flies to the head it listed";
}

TEST_F(Thrown, ShieldWithNoHeadsIsGoneInItsFirstFrame) {
  const Ref<SceneObject> shield(&Spawn(ShieldTemplate(), {0, 1, 0}));
  Step();
  EXPECT_FALSE(shield);
}

TEST_F(Thrown, HammerFellsOnlyWhatIsWithinTenUnitsAtItsFirstFrameAndSpins) {
  SceneObject& near = Enemy("near", {0, 0, 6});
  SceneObject& edge = Enemy("edge", {0, 0, 10.4f});  // its box reaches 9.9 from the hammer
  // With the same half-unit box depth as edge, this one begins at 10.1, just out of reach.
  SceneObject& beyond = Enemy("beyond", {0, 0, 10.6f});
  SceneObject& behind = Prop("behind", {0, 1, -5});
  SceneObject& copy = Spawn(HammerTemplate(), {0, 1, 0});
  copy.GetComponent<Rigidbody>()->AddForce({0, 0, 20}, ForceMode::Impulse);  // flies into the far one
  Step();
  EXPECT_EQ(Deaths(near), 1);
  EXPECT_EQ(Deaths(edge), 1);
  EXPECT_EQ(Deaths(beyond), 0);
  Rigidbody& prop = *behind.GetComponent<Rigidbody>();
  EXPECT_FALSE(prop.isKinematic()) << "props in reach are freed, even behind the thrower";
  // The push shows in the prop's velocity only after a further step. The prop lies at -z from the
  // hammer, so a blast pushing outwards would give it z velocity, which the check below rules out.
  Step();
  EXPECT_GT(prop.velocity().x, 1.0f) << "and pushed along world +x";
  EXPECT_NEAR(prop.velocity().z, 0, 1e-3f);
  EXPECT_GT(glm::length(near.transform().GetChild(1)->gameObject().GetComponent<Rigidbody>()->velocity()), 0.1f);
  // beyond is only 0.1 out of reach at the start, so a blast repeated while the hammer flies
  // towards it would soon fell it.
  StepTo(1.0);
  EXPECT_EQ(Deaths(beyond), 0) << "only the first frame fells";
}

TEST_F(Thrown, HammerSpinsTenDegreesAboutItsOwnXEveryFrameWhateverTheFrameTime) {
  SceneObject& copy = Spawn(HammerTemplate(), {0, 1, 0});
  copy.transform().SetRotation(Euler({0, 90, 0}));
  // The first frame is run before start is sampled, so only the three uneven frames below are
  // measured.
  Step();
  const Quat start = copy.transform().rotation();
  world->Step(kFrame);
  world->Step(kFrame * 3);
  world->Step(kFrame / 2);
  // Three frames at 10 degrees make 30; a spin scaled by frame time would make 45 over these 4.5
  // frame lengths. Multiplying on the right turns about the hammer's own x, which the 90 degree
  // yaw has moved off world x.
  const Quat want = start * Euler({30, 0, 0});
  // A quaternion and its negative are the same rotation, hence the absolute value. The bound
  // allows about 1.6 degrees of error.
  EXPECT_GT(std::abs(glm::dot(copy.transform().rotation(), want)), 0.9999f);
}

TEST_F(Thrown, HammerBlastEndsAtAnEnemyColliderWithoutAController) {
  SceneObject& odd = Make("odd", {0, 0, 4}, "Enemy");
  odd.AddComponent<BoxCollider>();
  // At 6 units this enemy is well within reach, so it survives only because the blast ends at odd.
  SceneObject& after = Enemy("after", {0, 0, 6});
  Spawn(HammerTemplate(), {0, 1, 0});
  Step();
  EXPECT_EQ(Deaths(after), 0);
}

TEST_F(Thrown, HookStopsHalfAUnitShortOfItsPulley) {
  SceneObject& pulley = Make("pulley", {0, 6, 10});
  SceneObject& copy = Spawn(HookTemplate(), {0, 1, 0});
  copy.GetComponent<GrapController>()->destino = &pulley.transform();
  StepTo(0.3);
  EXPECT_NEAR(Distance(copy.transform().position(), {0, 1, 0}), 6, 0.4f) << "20 units per second";
  // The path is about 11.2 long, so at 20 units per second the hook arrives after some 0.53
  // seconds and has long been at rest here.
  StepTo(1.5);
  const float d = Distance(copy.transform().position(), pulley.transform().position());
  EXPECT_LE(d, 0.5f);
  EXPECT_GT(d, 0.5f - 20 * kFrame - 1e-3f) << "the last frame's move ends just inside half a unit";
  const Vec3 parked = copy.transform().position();
  StepTo(2.5);
  EXPECT_EQ(copy.transform().position(), parked);
  // Arriving at the pulley gives no haptic pulse, unlike striking a container.
  EXPECT_TRUE(haptics->records.empty());
}

TEST_F(Thrown, HookFallsAfterStrikingAContainer) {
  SceneObject& pulley = Make("pulley", {0, 6, 20});
  SceneObject& box = Make("container", {0, 3.5f, 10}, "Container");
  // The box spans y 1.5 to 5.5 with its near face at z 9.5, where the hook's straight line is at
  // about y 3.4, so the hook must hit it.
  box.AddComponent<BoxCollider>().SetSize({4, 4, 1});
  SceneObject& copy = Spawn(HookTemplate(), {0, 1, 0});
  auto& hook = *copy.GetComponent<GrapController>();
  hook.destino = &pulley.transform();
  while (!hook.stopped() && now() < 2) Step();
  ASSERT_TRUE(hook.stopped());
  ASSERT_EQ(haptics->records.size(), 1u);
  EXPECT_EQ(haptics->records[0].pulse, HapticPulse::Light);
  // The template switched gravity off, so the strike itself must have switched it on.
  EXPECT_TRUE(copy.GetComponent<Rigidbody>()->useGravity());
  const Vec3 struck = copy.transform().position();
  StepTo(now() + 0.5);
  EXPECT_LT(copy.transform().position().y, struck.y - 0.5f) << "falls under gravity";
  EXPECT_LT(copy.transform().position().z, 10) << "no longer flies on to the pulley";
}

TEST_F(Thrown, ALifetimeRemovesItsObjectThatManyGameSecondsAfterItsFirstFrame) {
  SceneObject& t = LaserTemplate();
  t.AddComponent<Lifetime>().seconds = 1.5f;
  const Ref<SceneObject> bolt(&Spawn(t, {0, 1, 0}));
  world->time().timeScale = 0.5f;  // game time, not real time
  Step();
  // Taken after the first step because the lifetime counts from the object's first frame, not from
  // its spawning.
  const double started = now();
  while (bolt && now() < 5) Step();
  EXPECT_NEAR(now() - started, 1.5, kFrame);
}
