// How enemies die: by contact, message, shock and smash, once, as ragdolls; and the hulk's smash.
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "tests/game/characters/EnemyRig.h"

using namespace engine;
using enemytest::EnemyRig;

namespace {
struct ContactCase {
  const char* name;
  EnemyType type;
  // Chooses the callback: true for a trigger touch, false for a solid collision.
  bool trigger;
  const char* otherTag;
  bool dies;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class EnemyContact : public ::testing::TestWithParam<ContactCase> {};

// The callbacks are called directly and no frame runs in between, so the tag, the kind of contact
// and the enemy's type are all that can decide the result.
TEST_P(EnemyContact, DiesOnlyFromTheTagsItsKindFears) {
  const ContactCase& c = GetParam();
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Enemy", {0, 0, 10}, c.type);
  rig.Begin();
  SceneObject& other = rig.world->CreateObject("Other");
  other.SetTag(c.otherTag);
  auto& collider = other.AddComponent<SphereCollider>();
  if (c.trigger) {
    e.OnTriggerEnter(collider);
  } else {
    // Only the object and its collider are filled in; the contact needs nothing more to be judged
    // by its tag.
    Collision hit;
    hit.gameObject = &other;
    hit.collider = &collider;
    e.OnCollisionEnter(hit);
  }
  EXPECT_EQ(e.dead, c.dies);
  // A death by contact is recorded once, with the tag of the other object as its cause.
  EXPECT_EQ(rig.Deaths("Enemy"), c.dies ? std::vector<std::string>{c.otherTag} : std::vector<std::string>{});
}

// The hulk cases survive "Power" both ways and "Hulk" by touch, which kill or may kill the smaller
// kinds. "Bullet" and "Enemy" harm no enemy here.
INSTANTIATE_TEST_SUITE_P(
    Tags, EnemyContact,
    ::testing::Values(ContactCase{"AttackerHitByPower", EnemyType::Attacker, false, "Power", true},
                      ContactCase{"AttackerTouchedByPower", EnemyType::Attacker, true, "Power", true},
                      ContactCase{"CaptorTouchedByHulk", EnemyType::Captor, true, "Hulk", true},
                      ContactCase{"FearfulHitByHulk", EnemyType::Fearful, false, "Hulk", false},
                      ContactCase{"AttackerHitByBullet", EnemyType::Attacker, false, "Bullet", false},
                      ContactCase{"AttackerTouchedByBullet", EnemyType::Attacker, true, "Bullet", false},
                      ContactCase{"AttackerTouchedByEnemy", EnemyType::Attacker, true, "Enemy", false},
                      ContactCase{"HulkHitByPower", EnemyType::Hulk, false, "Power", false},
                      ContactCase{"HulkTouchedByPower", EnemyType::Hulk, true, "Power", false},
                      ContactCase{"HulkTouchedByHulk", EnemyType::Hulk, true, "Hulk", false}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(EnemyDeath, DeadTwicePopsOneBubbleAndFallsAsARagdollOfItsDirectChildren) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Guard", {0, 0, 10});
  SceneObject& body = e.transform().Find("Body")->gameObject();
  SceneObject& hand = rig.Piece(body, "Hand", {0.4f, 0, 0});  // deeper: not a ragdoll piece
  // Gravity is switched off by hand so that the check after the death can tell whether the ragdoll
  // reached this deeper piece. Its collider is on from the start and proves nothing by itself.
  hand.GetComponent<Rigidbody>()->SetUseGravity(false);
  rig.Begin();
  EXPECT_TRUE(hand.GetComponent<BoxCollider>()->enabled());
  // Dies first by message and then by direct call. The second must change nothing: one recorded
  // death, one bubble.
  rig.world->SendMessage(e.gameObject(), "Dead");
  e.Dead();
  EXPECT_TRUE(e.dead);
  // The capsule and the animator are switched off so that neither holds up or poses the body while
  // its pieces fall.
  EXPECT_FALSE(e.gameObject().GetComponent<CapsuleCollider>()->enabled());
  EXPECT_FALSE(e.anim->enabled());
  for (const char* piece : {"Body", "Head"}) {
    SceneObject& p = e.transform().Find(piece)->gameObject();
    EXPECT_TRUE(p.GetComponent<BoxCollider>()->enabled()) << piece;
    EXPECT_TRUE(p.GetComponent<Rigidbody>()->useGravity()) << piece;
  }
  EXPECT_TRUE(hand.GetComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(hand.GetComponent<Rigidbody>()->useGravity());
  EXPECT_EQ(rig.Deaths("Guard"), std::vector<std::string>{"Dead"});
  ASSERT_EQ(rig.Bubbles().size(), 1u);
  EXPECT_EQ(rig.Mood(*rig.Bubbles()[0]), EmojiController::kDead);
  // The usual height of 2.5, lowered by the 0.5 of a death bubble.
  EXPECT_EQ(rig.Bubbles()[0]->transform().position(), Vec3(0, 2.0f, 10));
  const float y = body.transform().position().y;
  rig.StepSeconds(0.5);
  EXPECT_LT(body.transform().position().y, y - 0.3f);
  // A dead enemy ignores the flags.
  rig.director->enemyWarning = rig.director->enemyAttack = true;
  rig.StepSeconds(0.5);
  EXPECT_EQ(rig.Spawned(rig.bulletTemplate), 0);
  // Still the one death bubble: neither the warning nor the attack made another.
  EXPECT_EQ(rig.Spawned(rig.bubble), 1);
}

TEST(EnemyDeath, AHulkDiesFromTheMessageAndFromAShock) {
  // Contacts do not kill a hulk, so these are the two ways left to test. Each gets a fresh rig,
  // because an enemy dies only once.
  for (bool byShock : {false, true}) {
    EnemyRig rig;
    EnemyController& e = rig.Enemy("Brute", {0, 0, 10}, EnemyType::Hulk);
    rig.Begin();
    if (byShock) e.Shock({0, 0, 8});
    else rig.world->SendMessage(e.gameObject(), "Dead");
    EXPECT_TRUE(e.dead);
    EXPECT_EQ(rig.Deaths("Brute"), std::vector<std::string>{byShock ? "Shock" : "Dead"});
    ASSERT_EQ(rig.Bubbles().size(), 1u);
    // A hulk's bubble height of 3.5, lowered by 0.5.
    EXPECT_EQ(rig.Bubbles()[0]->transform().position(), Vec3(0, 3.0f, 10));
  }
}

// Killed in hulk form, a brute falls as the hulk it is: the hulk's pieces let go, its trigger body
// turns solid; a hulk model with no pieces gives way to the ordinary model, which has them.
TEST(EnemyDeath, ABruteKilledInHulkFormFallsAsItsHulkOrElseAsItsOrdinaryModel) {
  for (bool hulkHasPieces : {true, false}) {
    SCOPED_TRACE(hulkHasPieces ? "hulk with pieces" : "hulk without pieces");
    EnemyRig rig;
    EnemyController& e = rig.Enemy("Brute", {0, 0, 10}, EnemyType::Hulk);
    engine::SceneObject& body = rig.Piece(*e.normalEnemy, "Body", {0, 0.9f, 0});
    // Starts out held in place, so the test can show that death lets it go. Otherwise the piece
    // might fall without any help.
    body.GetComponent<Rigidbody>()->SetIsKinematic(true);
    engine::SceneObject& hulkBody = e.hulk->transform().Find("HulkBody")->gameObject();
    hulkBody.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    // Switching the only piece off is enough to make the hulk model count as having none, so the
    // ordinary model must take over.
    if (!hulkHasPieces) hulkBody.SetActive(false);
    rig.Begin();
    e.HulkMode();
    rig.Step();
    e.Dead();
    // The piece expected to fall, taken from whichever model is left showing. The checks after
    // this line are the same for both cases.
    engine::SceneObject& falling = hulkHasPieces ? hulkBody : body;
    EXPECT_EQ(e.hulk->activeSelf(), hulkHasPieces);
    EXPECT_EQ(e.normalEnemy->activeSelf(), !hulkHasPieces);
    const Rigidbody& piece = *falling.GetComponent<Rigidbody>();
    EXPECT_FALSE(piece.isKinematic());
    EXPECT_TRUE(piece.useGravity());
    EXPECT_TRUE(falling.GetComponent<engine::BoxCollider>()->enabled());
    // A trigger would pass through the ground, so the piece has to become solid as well as free.
    EXPECT_FALSE(falling.GetComponent<engine::BoxCollider>()->isTrigger());
    const float y = falling.transform().position().y;
    rig.StepSeconds(0.5);
    EXPECT_LT(falling.transform().position().y, y - 0.3f) << "it falls";
  }
}

TEST(EnemyDeath, AShockOnADeadEnemyStillBlowsItsBodyAway) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Guard", {0, 0, 10});
  rig.Begin();
  e.Dead();
  rig.Step();
  Rigidbody& body = *e.transform().Find("Body")->gameObject().GetComponent<Rigidbody>();
  // Read after a frame as a corpse, so the comparison below measures only what the shock adds.
  const Vec3 before = body.velocity();
  // The shock starts at z = 8 and the body is at z = 10, so the push must be towards +z.
  e.Shock({0, 0.9f, 8});
  EXPECT_GT(body.velocity().z, before.z + 0.5f);
  // The body is thrown, but no second death is recorded and no second bubble is made.
  EXPECT_EQ(rig.Deaths("Guard"), std::vector<std::string>{"Dead"});
  EXPECT_EQ(rig.Spawned(rig.bubble), 1);
}

// Measured from the touched enemy, Near and Brute are both 9 units away, one along x and one along
// z, and Far is 11 away. The limit of ten lies between them.
TEST(EnemyDeath, AHulkContactKillsTheTouchedEnemyAndShocksNeighboursWithinTenUnits) {
  EnemyRig rig;
  EnemyController& touched = rig.Enemy("Touched", {0, 0, 10});
  EnemyController& near = rig.Enemy("Near", {9, 0, 10});
  EnemyController& brute = rig.Enemy("Brute", {0, 0, 19}, EnemyType::Hulk);
  EnemyController& far = rig.Enemy("Far", {-11, 0, 10});
  rig.Begin();
  rig.Step();
  SceneObject& fist = rig.world->CreateObject("Fist");
  fist.SetTag("Hulk");
  auto& collider = fist.AddComponent<SphereCollider>();
  collider.SetIsTrigger(true);
  // Calls the contact by hand, so the fist does not have to be brought to the enemy.
  touched.OnTriggerEnter(collider);
  // The touched enemy is recorded as killed by the contact and not also by the shock that it sets
  // off.
  EXPECT_EQ(rig.Deaths("Touched"), std::vector<std::string>{"Hulk"});
  EXPECT_EQ(rig.Deaths("Near"), std::vector<std::string>{"Shock"});
  // A hulk is no exception to the shock, although a hulk contact itself would not kill it.
  EXPECT_EQ(rig.Deaths("Brute"), std::vector<std::string>{"Shock"});
  EXPECT_FALSE(far.dead);
  EXPECT_TRUE(near.dead && brute.dead);
  // The touched enemy is knocked along +x.
  EXPECT_GT(touched.transform().Find("Body")->gameObject().GetComponent<Rigidbody>()->velocity().x, 5.0f);
}

namespace {
struct SmashCase {
  const char* name;
  // The edge case kills at 5.3 units and the next one spares at 6, so the reach of five is not a
  // plain distance between the two positions.
  float heroDistance;
  bool kills;
};

void PrintTo(const SmashCase& c, std::ostream* os) { *os << c.name; }

class HulkSmash : public ::testing::TestWithParam<SmashCase> {};

TEST_P(HulkSmash, KillsTheHeroOnlyWithinFiveUnitsOfTheHulkAndMarksTheTargetsGround) {
  const SmashCase& c = GetParam();
  EnemyRig rig;
  EnemyController& brute = rig.Enemy("Brute", {0, 0, c.heroDistance}, EnemyType::Hulk);
  SceneObject& aim = rig.world->CreateObject("Aim");
  aim.transform().SetPosition({20, 3, -4});  // the effect lands under the target, wherever the hulk is
  // Placed far from both the hulk and the hero. A kill then depends on the hulk's position alone,
  // and the effect's place on the target's alone.
  brute.target = &aim.transform();
  rig.Begin();
  brute.InstantiateHulkAttack();
  EXPECT_EQ(rig.hero->dead, c.kills);
  EXPECT_EQ(rig.Deaths("Hero"),
            c.kills ? std::vector<std::string>{"InstantiateHulkAttack"} : std::vector<std::string>{});
  SceneObject* fx = rig.world->Find("Smash");
  ASSERT_TRUE(fx);
  // Takes x and z from the target but not its height of 3; the effect lies just above the ground
  // at 0.25.
  EXPECT_EQ(fx->transform().position(), Vec3(20, 0.25f, -4));
  EXPECT_NEAR(glm::dot(fx->transform().forward(), Vec3(0, 1, 0)), 1.0f, 1e-5f);  // emits upwards
  // 4.9 s and then 5.1 s: the two checks stand on either side of a life of five seconds.
  rig.StepSeconds(4.9);
  EXPECT_TRUE(rig.world->Find("Smash"));
  rig.StepSeconds(0.2);
  EXPECT_FALSE(rig.world->Find("Smash"));
}

INSTANTIATE_TEST_SUITE_P(Distances, HulkSmash,
                         ::testing::Values(SmashCase{"Close", 3, true}, SmashCase{"AtTheEdge", 5.3f, true},
                                           SmashCase{"OutOfReach", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(HulkSmash, TheAttackClipsEventSmashesAfterTheCharge) {
  EnemyRig rig;
  // The brute starts 9 units away, out of reach. Its charge covers about 6 units, which leaves
  // about 3, so the smash can only kill because the charge came first.
  EnemyController& brute = rig.Enemy("Brute", {0, 0, 9}, EnemyType::Hulk);
  rig.Begin();
  brute.HulkMode();
  rig.director->enemyAttack = true;
  rig.StepSeconds(1.0);
  // The charge is nearly over and the hero still lives: coming close does not kill him, only the
  // clip's event does.
  EXPECT_FALSE(rig.hero->dead);
  rig.StepSeconds(0.2);  // the event at 1.1 s reaches PowerInstancer.EnemyHulkAttack
  EXPECT_TRUE(rig.hero->dead);
  EXPECT_EQ(rig.Deaths("Hero"), std::vector<std::string>{"InstantiateHulkAttack"});
}
