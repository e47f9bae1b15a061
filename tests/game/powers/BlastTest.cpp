// The super punch's climb, dive and blast, and the head bomb's level flight and blast.
#include "tests/game/powers/PowerRig.h"

using namespace powertest;

namespace {
// Puts a ground under the rig and adds builders for the two powers and for simple characters. Each
// template builder makes a new template per call, but both share the one effect that Boom()
// creates on first use and then hands back, so counting objects named "Boom" counts blasts of
// either power.
class Blasts : public PowerRig {
 protected:
  Blasts() {
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height the super
    // punch dives to.
    SceneObject& ground = Make("Ground", {0, -0.5f, 0}, "Ground");
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
  }
  // `seconds` is the length of the climb; the dive starts once it has run out, and 0 leaves the
  // climb out.
  SceneObject& SuperPunchTemplate(float seconds) {
    SceneObject& t = Template("SuperPunch");
    t.SetTag("Power");
    t.AddComponent<SphereCollider>().SetRadius(0.3f);
    t.AddComponent<Rigidbody>().SetUseGravity(false);
    auto& s = t.AddComponent<SuperPunchController>();
    s.radius = 4;
    s.power = 10;
    s.seconds = seconds;
    s.explotionFX = &Boom();
    return t;
  }
  SceneObject& HeadBombTemplate() {
    SceneObject& t = Template("HeadBomb");
    t.AddComponent<SphereCollider>().SetRadius(0.3f);
    t.AddComponent<Rigidbody>();  // with gravity: the bomb must still fly level
    auto& h = t.AddComponent<HeadExplosive>();
    h.radius = 5;
    h.power = 10;
    h.explotionFX = &Boom();
    return t;
  }
  // A character whose only body is its root: dynamic, without gravity, so impulses show.
  SceneObject& Loose(const std::string& name, Vec3 at, const std::string& tag, bool kinematic) {
    SceneObject& o = Make(name, at, tag);
    o.AddComponent<BoxCollider>();
    auto& body = o.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetIsKinematic(kinematic);
    // Deaths() falls back on this counter for an object without an EnemyController, so a Loose
    // character reports how many times "Dead" arrived, not just whether it did.
    o.AddComponent<Victim>();
    return o;
  }
};
}  // namespace

// The near enemy, the hostage and the crate each stand 2.5 to the side of the target and 1 above
// it, about 2.7 away and so inside the radius of 4. Distance can't tell them apart, which leaves
// the tag to decide. The far enemy, 20 away, is the one that tests the radius.
TEST_F(Blasts, SuperPunchClimbsThenDivesSevenTimesLargerAndBlastsEnemiesAndHostages) {
  SceneObject& target = Make("void", {0, 0, 10});
  SceneObject& near = Enemy("near", {2.5f, 1, 10});
  SceneObject& hostage = Loose("hostage", {-2.5f, 1, 10}, "Inocent", false);
  SceneObject& crate = Loose("crate", {0, 1, 12.5f}, "Props", false);
  SceneObject& far = Enemy("far", {20, 1, 10});
  SceneObject& copy = world->Instantiate(SuperPunchTemplate(0.5f), Vec3{0, 1, 0}, Quat{1, 0, 0, 0});
  copy.GetComponent<SuperPunchController>()->target = &target.transform();
  // The Ref turns false once the object is destroyed, whereas `copy` would dangle after the blast;
  // from here on the fist is reached through the Ref alone.
  const Ref<SceneObject> fist(&copy);
  StepTo(0.4);
  ASSERT_TRUE(fist);
  EXPECT_NEAR(fist->transform().position().x, 0, 1e-4f);
  EXPECT_NEAR(fist->transform().position().z, 0, 1e-4f);
  // From y = 1 the climb should have reached 9. One frame covers 20 / 60 = 0.33 units, so the
  // tolerance of 0.4 allows for about one frame of lag.
  EXPECT_NEAR(fist->transform().position().y, 1 + 20 * 0.4f, 0.4f) << "climbs at 20 units per second";
  EXPECT_NEAR(glm::dot(fist->transform().forward(), kUp), 1, 1e-4f);
  EXPECT_EQ(fist->transform().localScale(), Vec3(1));
  // The climb ends at 0.5 s, so this looks at the dive a few frames in, before the fist has come
  // down.
  StepTo(0.6);
  ASSERT_TRUE(fist);
  EXPECT_EQ(fist->transform().localScale(), Vec3(7)) << "the dive grows it 7x";
  const Vec3 toTarget = glm::normalize(target.transform().position() - fist->transform().position());
  // A dot product of 0.99 lets the facing be about 8 degrees off the line to the target.
  EXPECT_GT(glm::dot(fist->transform().forward(), toTarget), 0.99f);
  while (fist && now() < 3) Step();
  // The loop stops at 3 s even if the fist never lands, so a missing blast fails here and doesn't
  // hang the test.
  ASSERT_FALSE(fist) << "the blast removes it at once";
  EXPECT_EQ(Deaths(near), 1);
  EXPECT_EQ(Deaths(hostage), 1) << "hostages in the sphere get \"Dead\" too";
  EXPECT_EQ(Deaths(crate), 0) << "other tags are left alone";
  // The crate is dynamic, has no gravity and hangs clear of the ground, so even a small impulse
  // would leave it a speed.
  EXPECT_EQ(glm::length(crate.GetComponent<Rigidbody>()->velocity()), 0.0f);
  EXPECT_EQ(Deaths(far), 0);
  EXPECT_GT(glm::length(hostage.GetComponent<Rigidbody>()->velocity()), 0.1f) << "caught bodies are thrown";
  // Enemy() adds the head first and the spine second, so child 1 is the ragdoll piece. The enemy's
  // root is kinematic and the spine has no collider of its own, so a speed here shows that the
  // blast went down the hierarchy from the object it caught.
  EXPECT_GT(glm::length(near.transform().GetChild(1)->gameObject().GetComponent<Rigidbody>()->velocity()), 0.1f)
      << "bodies below the caught object are thrown as well";
  // Two victims were caught, yet there is one pulse: it belongs to the blast, not to each victim.
  ASSERT_EQ(haptics->records.size(), 1u);
  EXPECT_EQ(haptics->records[0].pulse, HapticPulse::Heavy);
  EXPECT_EQ(Named("Boom").size(), 1u);
}

struct TouchCase {
  const char* name;
  const char* heroTag;
  bool blastsOnHero;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
// without it the struct would be shown as raw bytes.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class SuperPunchOnTheHero : public Blasts, public ::testing::WithParamInterface<TouchCase> {};

// The hero's box has its underside at 4.5 and the fist a radius of 0.3, so they meet with the
// fist's centre at 4.2, about 0.16 s into the climb from y = 1. At 0.5 s the contact is well past,
// while the climb of 1 s is still running and the target at y = 60 is far off.
TEST_P(SuperPunchOnTheHero, OnlyThePlayerTagSparesTheHero) {
  // The hero's box stands in the climb; the target is far, so only the hero can stop it.
  SceneObject& heroBody = Make("Hero", {0, 5, 0}, GetParam().heroTag);
  heroBody.AddComponent<BoxCollider>().SetSize({2, 1, 2});
  heroBody.AddComponent<Rigidbody>().SetIsKinematic(true);
  SceneObject& target = Make("void", {0, 60, 0});
  SceneObject& copy = world->Instantiate(SuperPunchTemplate(1.0f), Vec3{0, 1, 0}, Quat{1, 0, 0, 0});
  copy.GetComponent<SuperPunchController>()->target = &target.transform();
  const Ref<SceneObject> fist(&copy);
  StepTo(0.5);
  EXPECT_EQ(!fist, GetParam().blastsOnHero);
  EXPECT_EQ(haptics->records.size(), GetParam().blastsOnHero ? 1u : 0u);
}

// In the last row the hero carries "Power", the same tag as the fist itself, and the blast still
// goes off.
INSTANTIATE_TEST_SUITE_P(Tags, SuperPunchOnTheHero,
                         ::testing::Values(TouchCase{"Player", "Player", false},
                                           TouchCase{"Inmunity", "Inmunity", true},
                                           TouchCase{"HulkForm", "Power", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Blasts, SuperPunchWithoutClimbTimeDivesFromItsFirstFrame) {
  SceneObject& target = Make("void", {0, 0, 30});
  SceneObject& copy = world->Instantiate(SuperPunchTemplate(0), Vec3{0, 10, 0}, Quat{1, 0, 0, 0});
  copy.GetComponent<SuperPunchController>()->target = &target.transform();
  // One frame has to be enough for both the growth and the first move. The path drops 10 over a
  // run of 30, so about a third of each unit travelled shows up as lost height.
  Step();
  EXPECT_EQ(copy.transform().localScale(), Vec3(7));
  EXPECT_LT(copy.transform().position().y, 10) << "heading down at the target at once";
}

// `target` is left unset. The climb ends at 0.2 s, so both positions are taken after it and must
// match exactly. The fist is also expected to stay in the world, since nothing makes it blast.
TEST_F(Blasts, SuperPunchWithoutATargetGrowsButStopsWhenItsClimbEnds) {
  SceneObject& copy = world->Instantiate(SuperPunchTemplate(0.2f), Vec3{0, 1, 0}, Quat{1, 0, 0, 0});
  StepTo(0.3);
  const Vec3 at = copy.transform().position();
  StepTo(0.6);
  EXPECT_EQ(copy.transform().localScale(), Vec3(7));
  EXPECT_EQ(copy.transform().position(), at);
}

// The wall's near face is at x = 13.5 and the bomb's radius is 0.3, so they touch at about 0.66 s;
// the checks at 0.5 s therefore see free flight. The start rotation has both a yaw and a roll, so
// flight along the bomb's own facing would leave the x axis.
TEST_F(Blasts, HeadBombFliesLevelAlongWorldXAndLogsWhatItHit) {
  SceneObject& wall = Make("Brick wall", {14, 1, 0});
  wall.AddComponent<BoxCollider>().SetSize({1, 4, 4});
  SceneObject& copy = world->Instantiate(HeadBombTemplate(), Vec3{0, 1, 0}, Euler({0, 90, 30}));
  const Ref<SceneObject> bomb(&copy);
  StepTo(0.5);
  ASSERT_TRUE(bomb);
  // Each step starts again from (20, 0, 0): gravity takes one step's worth, never more.
  EXPECT_GT(bomb->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.02f - 1e-3f);
  // Sinking at one step's worth of gravity, about 0.2 units per second, loses at most 0.1 in half
  // a second; a free fall would lose about 1.2.
  EXPECT_NEAR(bomb->transform().position().y, 1, 0.15f) << "it flies level, not on a falling arc";
  EXPECT_NEAR(bomb->transform().position().z, 0, 1e-3f);
  EXPECT_NEAR(bomb->transform().position().x, 10, 0.5f) << "20 units per second along +x, whatever its rotation";
  while (bomb && now() < 2) Step();
  ASSERT_FALSE(bomb);
  // The rig clears the log before each test, so the name can't come from an earlier one.
  EXPECT_TRUE(log::Contains("Brick wall")) << "the name of the collider hit goes to the log";
  EXPECT_EQ(Named("Boom").size(), 1u);
}

struct CaughtCase {
  const char* name;
  const char* tag;
  bool kinematic;  // props wait kinematic until a blast frees them
  int deaths;      // "Dead" messages received
  float force;     // impulse relative to a character's
  const char* tagAfter;
};

void PrintTo(const CaughtCase& c, std::ostream* os) { *os << c.name; }

class HeadBombBlast : public Blasts, public ::testing::WithParamInterface<CaughtCase> {};

// The wall's near face is at x = 11.5, so the bomb bursts near x = 11.2, about 3 units from each
// body and inside its radius of 5. Equal distances make the ratio of the two speeds depend on the
// tag alone.
TEST_P(HeadBombBlast, CharactersGetDeadPropsAreRetaggedAndThrownTwiceAsHardHostagesAreLeftAlone) {
  const CaughtCase& c = GetParam();
  // The bomb bursts on a wall; the caught body and a reference enemy stand mirrored about its
  // path, so the enemy's speed is the unit of force.
  SceneObject& wall = Make("wall", {12, 1, 0});
  wall.AddComponent<BoxCollider>().SetSize({1, 4, 1});
  SceneObject& caught = Loose("caught", {11, 1, 3}, c.tag, c.kinematic);
  SceneObject& reference = Loose("reference", {11, 1, -3}, "Enemy", false);
  const Ref<SceneObject> bomb(&world->Instantiate(HeadBombTemplate(), Vec3{0, 1, 0}, Quat{1, 0, 0, 0}));
  while (bomb && now() < 2) Step();
  ASSERT_FALSE(bomb);
  Step();
  const float unit = glm::length(reference.GetComponent<Rigidbody>()->velocity());
  const float speed = glm::length(caught.GetComponent<Rigidbody>()->velocity());
  // Guards the division below: without a thrown reference the ratio would mean nothing.
  ASSERT_GT(unit, 0.1f);
  // The margin is 2 % of the expected ratio, plus a small fixed part so that rows expecting 0
  // still have some tolerance.
  EXPECT_NEAR(speed / unit, c.force, 0.02f * c.force + 1e-4f);
  EXPECT_EQ(Deaths(caught), c.deaths);
  EXPECT_EQ(Deaths(reference), 1);
  EXPECT_EQ(caught.tag(), c.tagAfter);
  // A body stays kinematic only if it began so and got no force: the untagged row keeps it, while
  // both prop rows are freed by the blast.
  EXPECT_EQ(caught.GetComponent<Rigidbody>()->isKinematic(), c.kinematic && c.force == 0);
}

// "DeadProp" comes out as "Props", and "Props" keeps its tag. The hostage row differs from the
// super punch, whose blast does send "Dead" to "Inocent".
INSTANTIATE_TEST_SUITE_P(Tags, HeadBombBlast,
                         ::testing::Values(CaughtCase{"Enemy", "Enemy", false, 1, 1, "Enemy"},
                                           CaughtCase{"Hulk", "Hulk", false, 1, 1, "Hulk"},
                                           CaughtCase{"DeadProp", "DeadProp", true, 0, 2, "Props"},
                                           CaughtCase{"Props", "Props", true, 0, 2, "Props"},
                                           CaughtCase{"Hostage", "Inocent", false, 0, 0, "Inocent"},
                                           CaughtCase{"Untagged", "Untagged", true, 0, 0, "Untagged"}),
                         [](const auto& info) { return std::string(info.param.name); });
