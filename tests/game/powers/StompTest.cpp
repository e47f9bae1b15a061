// The hulk's stomp: how far from the fist it fells enemies and how hard it throws what it
// fells: an explosion of 30 from the hero's feet, radius 10, lifted by an upward modifier of 30.
#include "tests/game/powers/PowerRig.h"

using namespace powertest;

namespace {

constexpr float kForce = 30, kRadius = 10, kUpwards = 30;

struct StompCase {
  const char* name;
  float z;  // the enemy stands on the hero's line, this far ahead of his feet
  bool felled;
};

void PrintTo(const StompCase& c, std::ostream* os) { *os << c.name; }

class StompRig : public PowerRig {
 protected:
  StompRig() {
    Hero();
    Step();
  }
};

class Stomp : public StompRig, public ::testing::WithParamInterface<StompCase> {};

TEST_P(Stomp, FellsWithinTenUnitsOfTheFistAndThrowsTheBodyByTheBlast) {
  const StompCase& c = GetParam();
  SceneObject& enemy = Enemy("enemy", {0, 0, c.z});
  Rigidbody& spine = *enemy.transform().GetChild(1)->gameObject().GetComponent<Rigidbody>();
  ASSERT_EQ(spine.gameObject().name(), "enemy spine");
  const Vec3 fist = hero->leftPunch->position();
  hero->InstantiateAttack();
  EXPECT_EQ(Deaths(enemy), c.felled ? 1 : 0) << "nearest side " << c.z - 0.5f - fist.z << " ahead of the fist";
  // The piece has no collider: the blast reaches it at its centre, from under the hero's feet.
  const Vec3 at = spine.gameObject().transform().position();
  const Vec3 from = hero->transform().position() - kUp * kUpwards;
  const float falloff = 1 - glm::length(at - hero->transform().position()) / kRadius;
  const Vec3 want = c.felled ? kForce * falloff * glm::normalize(at - from) / spine.mass() : Vec3(0);
  const Vec3 got = spine.velocity();
  EXPECT_NEAR(got.x, want.x, 0.05f);
  EXPECT_NEAR(got.y, want.y, 0.05f);
  EXPECT_NEAR(got.z, want.z, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(PowerSpawning, Stomp,
                         ::testing::Values(StompCase{"Close", 4, true}, StompCase{"PastSevenUnits", 9, true},
                                           StompCase{"JustOutOfReach", 11, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Props in reach are set loose and flung along world +x with an impulse of 20.
TEST_F(StompRig, FlingsPropsAlongWorldXWithAnImpulseOfTwenty) {
  SceneObject& crate = Prop("crate", {-3, 0.5f, 3});
  SceneObject& far = Prop("far crate", {0, 0.5f, 12});
  hero->InstantiateAttack();
  const Rigidbody& body = *crate.GetComponent<Rigidbody>();
  EXPECT_FALSE(body.isKinematic());
  EXPECT_NEAR(body.velocity().x, 20 / body.mass(), 0.05f);
  EXPECT_NEAR(body.velocity().y, 0, 0.05f);
  EXPECT_NEAR(body.velocity().z, 0, 0.05f);
  EXPECT_TRUE(far.GetComponent<Rigidbody>()->isKinematic()) << "out of reach";
}

}  // namespace
