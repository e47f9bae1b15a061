// Set-up, idling and the run to an authored spot once the level has started; the change into
// the hulk model reached from the normal model's animation event.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "tests/game/characters/EnemyRig.h"

using namespace engine;
using enemytest::EnemyRig;

// Steps enemies built by EnemyRig frame by frame and compares their position, played state and
// flags with what is expected. A test fills in the controller's fields first: a run needs a spot
// in moveToPosition plus either runToPosition or a MoveNow call, and it waits for the director's
// startGame. On arrival an ordinary enemy goes back to its idle, while one in hulkMode plays the
// clip whose event swaps its models. The last test follows the ragdoll pieces through a run and
// the death after it.
TEST(EnemySetUp, IdlesWithItsRagdollOffAndReplaysTheIdleWhenEnabledAgain) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Guard", {0, 0, 10});
  rig.Step();
  EXPECT_EQ(e.anim->currentStateName(), "guard");
  EXPECT_TRUE(e._emojis);
  EXPECT_TRUE(e.gameObject().GetComponent<CapsuleCollider>()->enabled());
  // EnemyRig::Piece leaves collider and gravity at their defaults, so the off state seen here
  // comes from the controller's set-up.
  for (const char* piece : {"Body", "Head"}) {
    SceneObject& p = e.transform().Find(piece)->gameObject();
    EXPECT_FALSE(p.GetComponent<BoxCollider>()->enabled()) << piece;
    EXPECT_FALSE(p.GetComponent<Rigidbody>()->useGravity()) << piece;
  }
  // Another state is played first, so that "guard" below can only come from enabling the
  // controller again.
  e.anim->Play("idle");
  e.SetEnabled(false);
  e.SetEnabled(true);
  EXPECT_EQ(e.anim->currentStateName(), "guard");
}

namespace {
struct RunCase {
  const char* name;
  Vec3 spot;  // relative to the enemy
  // Also picks the enemy type, and with it whether the rig builds a normal and a hulk model.
  bool hulkMode;
  // The distance less the one unit it stops short, at 2 units a second: 5 units away gives (5 - 1)
  // / 2 = 2 s.
  float runSeconds;   // how long it runs before arriving; 0: it does not run at all
  const char* after;  // state played on arrival
};

// GoogleTest calls this to describe a parameter in its messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class EnemyRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(EnemyRun, RunsAtTwoUnitsASecondUntilWithinOneUnitThenIdles) {
  const RunCase& c = GetParam();
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Runner", {0, 0, 10}, c.hulkMode ? EnemyType::Hulk : EnemyType::Attacker);
  // The rig turns this on for a hulk enemy; it is cleared so that the run to the spot is the only
  // movement.
  e.hulkAttacker = false;
  e.hulkMode = c.hulkMode;
  SceneObject& spot = rig.world->CreateObject("Spot");
  spot.transform().SetPosition(Vec3(0, 0, 10) + c.spot);
  e.moveToPosition = &spot.transform();
  e.runToPosition = true;
  const Vec3 start = e.transform().position();
  // Nothing moves before the level starts.
  rig.StepSeconds(1);
  EXPECT_EQ(e.transform().position(), start);
  EXPECT_TRUE(e.runToPosition);

  rig.director->startGame = true;
  rig.Step();
  if (c.runSeconds == 0) {
    EXPECT_EQ(e.transform().position(), start);
    EXPECT_FALSE(e.runToPosition);
  } else {
    EXPECT_EQ(e.anim->currentStateName(), "run_2");
    // One frame covers 2 x 1/60, about 0.033 units.
    EXPECT_NEAR(Distance(e.transform().position(), start), 2.0f * enemytest::kFrame, 1e-4f);
    // Faces the spot in all three axes while running.
    EXPECT_NEAR(glm::dot(e.transform().forward(), glm::normalize(c.spot)), 1.0f, 1e-4f);
    // One frame has already run, so this stops near 1.92 s of a 2 s run, and the next 0.2 s carry
    // it past the end.
    rig.StepSeconds(c.runSeconds - 0.1);
    EXPECT_TRUE(e.runToPosition);
    rig.StepSeconds(0.2);
    EXPECT_FALSE(e.runToPosition);
  }
  EXPECT_LE(Distance(e.transform().position(), spot.transform().position()), 1.0f);
  EXPECT_EQ(e.anim->currentStateName(), c.after);
  const Vec3 rest = e.transform().position();
  rig.Step(10);
  EXPECT_EQ(e.transform().position(), rest);
}

// {3, 4, 0} is also 5 units long, so height counts towards the distance. At exactly one unit the
// enemy has already arrived, hence 0 seconds.
INSTANTIATE_TEST_SUITE_P(Spots, EnemyRun,
                         ::testing::Values(RunCase{"ExactlyOneUnitAway", {0, 0, 1}, false, 0, "guard"},
                                           RunCase{"FiveUnitsAhead", {0, 0, 5}, false, 2.0f, "guard"},
                                           RunCase{"UpAndAside", {3, 4, 0}, false, 2.0f, "guard"},
                                           RunCase{"HulkToBe", {-5, 0, 0}, true, 2.0f, "enemyHulk"}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(EnemyRunTo, MoveNowIsReachedByNameAndStartsANewRun) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Runner", {0, 0, 10});
  SceneObject& spot = rig.world->CreateObject("Spot");
  spot.transform().SetPosition({0, 0, 14});
  e.moveToPosition = &spot.transform();
  rig.Begin();
  // Half a second with the level started: having a spot does not by itself start a run.
  rig.Step(30);
  EXPECT_EQ(e.transform().position(), Vec3(0, 0, 10));
  ASSERT_TRUE(CallOp(e, "MoveNow"));
  rig.StepSeconds(2);
  EXPECT_FALSE(e.runToPosition);
  // The spot is at z = 14 and the run ends one unit short, after about 1.5 s; the tolerance leaves
  // room for one frame's 0.033 units.
  EXPECT_NEAR(e.transform().position().z, 13.0f, 0.05f);
}

TEST(EnemyHulkChange, TheArrivalClipsEventTurnsTheEnemyIntoItsHulkModel) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Brute", {0, 0, 10}, EnemyType::Hulk);
  e.hulkMode = true;
  e.runToPosition = true;
  e.moveToPosition = &e.transform();  // already there
  rig.Begin();
  rig.Step();
  ASSERT_EQ(e.anim->currentStateName(), "enemyHulk");
  // The clip's event at 0.5 s reaches PowerInstancer.EnemyHulk.
  const double cued = rig.world->time().time;
  while (!e.hulk->activeSelf() && rig.world->time().time - cued < 0.6) rig.Step();
  // The loop above gives up after 0.6 s, so an event that does not arrive fails the checks below
  // instead of hanging the test.
  const double changed = rig.world->time().time;
  EXPECT_NEAR(changed - cued, 0.5, 1.5 * enemytest::kFrame);
  EXPECT_FALSE(e.normalEnemy->activeSelf());
  EXPECT_TRUE(e.hulk->activeSelf());
  // The controller must switch to the hulk's Animator, or later Play calls would go to the model
  // that is now hidden.
  EXPECT_EQ(e.anim.get(), e.hulk->GetComponent<Animator>());
  EXPECT_EQ(e.anim->currentStateName(), "roar");
  ASSERT_EQ(rig.Spawned(rig.fxTemplate), 1);
  // The change effect stays where the change happened for 5 game seconds.
  const Ref<SceneObject> effect(rig.world->Find("HulkFX"));
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->transform().position(), e.transform().position());
  // At half speed game time and stepped time differ, so an effect timed in unscaled seconds would
  // be gone before the first check.
  rig.world->time().timeScale = 0.5f;
  rig.StepSeconds(4.95);
  EXPECT_TRUE(effect) << "gone before 5 s";
  rig.StepSeconds(0.05 + enemytest::kFrame);
  EXPECT_FALSE(effect) << "still there after 5 s";
  rig.world->time().timeScale = 1;
  // Enabled again, it replays its idle on the hulk's controller; hulkMode stays as authored.
  e.SetEnabled(false);
  e.SetEnabled(true);
  EXPECT_EQ(e.hulk->GetComponent<Animator>()->currentStateName(), "guard");
  EXPECT_TRUE(e.hulkMode);
}

TEST(EnemyRunTo, ItsRagdollRidesAlongAndFallsWhereItDies) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Runner", {0, 0, 10});
  SceneObject& ground = rig.world->CreateObject("Ground");
  // The box is 1 high and centred at -0.5, which puts its top at y = 0, level with the enemy's
  // feet.
  ground.transform().SetPosition({0, -0.5f, 10});
  ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
  SceneObject& spot = rig.world->CreateObject("Spot");
  spot.transform().SetPosition({6, 0, 10});
  e.moveToPosition = &spot.transform();
  e.runToPosition = true;
  rig.Begin();
  // Five of the six units at 2 units a second take 2.5 s, which leaves half a second to spare.
  rig.StepSeconds(3);
  ASSERT_FALSE(e.runToPosition);
  Transform& body = e.transform().Find("Body")->gameObject().transform();
  // Measured in the root's own space, so the root's movement and turning cancel out and the offset
  // given to Piece remains.
  const Vec3 pose = e.transform().InverseTransformPoint(body.position());
  EXPECT_NEAR(glm::distance(pose, Vec3(0, 0.9f, 0)), 0.0f, 1e-3f) << "the piece kept its place on the moving root";
  const Transform& root = e.transform();
  // The list also holds the root's own collider, which is skipped. The pieces sit inside that
  // capsule and would be pushed out of it if the pairs were not ignored.
  for (const Ref<Collider>& piece : e.ragdoll) {
    if (&piece->gameObject() != &root.gameObject()) {
      EXPECT_TRUE(CollisionsIgnored(*piece, *root.gameObject().GetComponent<Collider>()));
    }
  }
  e.Dead();
  rig.StepSeconds(1.5);
  const Vec3 fell = body.position();
  EXPECT_LT(fell.y, 0.6f);
  // The root has run to about x = 5, so a piece left behind at the start, x = 0, would fail here.
  EXPECT_NEAR(fell.x, root.position().x, 1.0f);
  EXPECT_NEAR(fell.z, 10.0f, 1.0f);
}
