// What enemies do when the level director raises its flags: fire once, charge once, warn once,
// and stop attacking once the hero is dead.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "tests/game/characters/EnemyRig.h"

using namespace engine;
using enemytest::EnemyRig;

namespace {
struct KindCase {
  const char* name;
  EnemyType type;
  // Says whether a hulk takes part in the attack. The two hulk cases differ in nothing else, so
  // they show that this flag, and not the type alone, decides on the charge.
  bool hulkAttacker;
  bool fires, charges;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class EnemyAttackByKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(EnemyAttackByKind, OnlyAttackersFireAndOnlyHulkAttackersCharge) {
  const KindCase& c = GetParam();
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Enemy", {0, 0, 10}, c.type);
  e.hulkAttacker = c.hulkAttacker;
  rig.Begin();
  // A hulk has to change form before the flag goes up; the start position is read after that, so
  // the distance measures only the charge.
  if (c.type == EnemyType::Hulk) e.HulkMode();
  const Vec3 start = e.transform().position();
  rig.director->enemyAttack = true;
  rig.StepSeconds(0.5);
  EXPECT_EQ(rig.Spawned(rig.bulletTemplate), c.fires ? 1 : 0);
  EXPECT_EQ(rig.Spawned(rig.flashTemplate), c.fires ? 1 : 0);
  EXPECT_EQ(rig.audio->Count("shot.wav"), c.fires ? 1u : 0u);
  // At six units a second, half a second of charging covers about 3 units, well over the threshold
  // of 2.
  EXPECT_EQ(Distance(e.transform().position(), start) > 2.0f, c.charges);
  // The flag marks an attack that was made, so a captor or a bystander must leave it unset.
  EXPECT_EQ(e.once, c.fires || c.charges);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyAttackByKind,
                         ::testing::Values(KindCase{"Attacker", EnemyType::Attacker, false, true, false},
                                           KindCase{"Captor", EnemyType::Captor, false, false, false},
                                           KindCase{"Fearful", EnemyType::Fearful, false, false, false},
                                           KindCase{"HulkAttacker", EnemyType::Hulk, true, false, true},
                                           KindCase{"HulkBystander", EnemyType::Hulk, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(EnemyAttack, AnAttackerFiresOnceHoweverLongOrOftenTheFlagIsRaised) {
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Guard", {0, 0, 10});
  SceneObject& post = rig.world->CreateObject("Post");  // aim away from the hero, so he lives on
  post.transform().SetPosition({10, 1.3f, 10});
  // Set before Begin, so that the enemy starts with this target instead of the hero.
  e.target = &post.transform();
  rig.Begin();
  rig.director->enemyAttack = true;
  rig.Step();
  ASSERT_EQ(rig.Spawned(rig.bulletTemplate), 1);
  // The bullet flies from the muzzle along the line to the target; the enemy faces it flat.
  SceneObject* shot = rig.world->Find("EnemyBullet");
  ASSERT_TRUE(shot);
  // Both ends of the flight path are handed to the bullet: the target it flies to and the muzzle
  // it starts from.
  EXPECT_EQ(shot->GetComponent<BulletController>()->destino.get(), &post.transform());
  EXPECT_EQ(shot->GetComponent<BulletController>()->point.get(), e.firePoint.get());
  // The post stands at the same z and further along +x, so facing it flat means looking exactly
  // along +x, although the post is 1.3 units up.
  EXPECT_NEAR(glm::dot(e.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-5f);
  const std::string& played = e.anim->currentStateName();
  // Either of the two shooting states is accepted, as the test does not fix which one is played.
  EXPECT_TRUE(played == "terrorist_shoot" || played == "terrorist_shoot2") << played;
  // The bullet was made in the step before; it gets two more frames before its velocity is read.
  rig.Step(2);
  const Vec3 v = shot->GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(glm::length(v), 20.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(v), glm::normalize(post.transform().position() - e.firePoint->position())), 1.0f,
              1e-4f);

  // Tries both ways to get a second shot: holding the flag for 3 s, then lowering it for a frame
  // and raising it again. Neither may add a bullet or a sound.
  rig.StepSeconds(3);
  rig.director->enemyAttack = false;
  rig.Step();
  rig.director->enemyAttack = true;
  rig.StepSeconds(1);
  EXPECT_EQ(rig.Spawned(rig.bulletTemplate), 1);
  EXPECT_EQ(rig.audio->Count("shot.wav"), 1u);
  EXPECT_FALSE(rig.hero->dead);
}

TEST(EnemyAttack, ABulletAtTheHeroKillsHimAndTheEnemiesWonder) {
  EnemyRig rig;
  EnemyController& guard = rig.Enemy("Guard", {0, 0, 8});
  rig.Begin();
  rig.director->enemyWarning = true;
  // The warning gets a frame of its own before the attack, so the happy bubble is made first and
  // the order of the moods below is certain.
  rig.Step();
  rig.director->enemyAttack = true;
  // The bullet needs about 8 / 20 = 0.4 s to reach the hero. One second covers that and is still
  // shorter than a bubble's life of at least 2.3 s, so the happy bubble is there to be counted.
  rig.StepSeconds(1);
  EXPECT_TRUE(rig.hero->dead);
  EXPECT_EQ(rig.Deaths("Hero"), std::vector<std::string>{"Bullet"});
  EXPECT_TRUE(guard.onceEmotion);
  std::vector<int> moods;
  for (EmojiController* b : rig.Bubbles()) moods.push_back(rig.Mood(*b));
  EXPECT_EQ(moods, (std::vector<int>{EmojiController::kHappy, EmojiController::kWtf}));
}

TEST(EnemyAttack, WhileTheHeroIsDeadNothingFiresChargesOrWarnsAndEachWondersOnce) {
  EnemyRig rig;
  EnemyController& guard = rig.Enemy("Guard", {0, 0, 10});
  EnemyController& brute = rig.Enemy("Brute", {4, 0, 10}, EnemyType::Hulk);
  rig.Begin();
  brute.HulkMode();
  const Vec3 bruteAt = brute.transform().position();
  // The hero dies before either flag is raised, so the enemies see both flags for the first time
  // with him already dead.
  rig.hero->Dead();
  rig.director->enemyWarning = true;
  rig.director->enemyAttack = true;
  rig.Step();
  ASSERT_EQ(rig.Bubbles().size(), 2u);
  for (EmojiController* b : rig.Bubbles()) EXPECT_EQ(rig.Mood(*b), EmojiController::kWtf);
  // Longer than a bubble lives. The first two are gone by now, yet Spawned still gives 2 below,
  // since it counts what was made and not what is left. A second round of wondering would raise
  // it.
  rig.StepSeconds(4);
  EXPECT_EQ(rig.Spawned(rig.bulletTemplate), 0);
  EXPECT_EQ(rig.Spawned(rig.bubble), 2);
  EXPECT_EQ(brute.transform().position(), bruteAt);
  // The flags stay unset: with the hero dead no attack or warning is used up.
  EXPECT_FALSE(guard.once || brute.once || guard.onceWarning || brute.onceWarning);
  // Still the state that HulkMode played; no charge has replaced it.
  EXPECT_EQ(brute.anim->currentStateName(), "roar");
}

TEST(EnemyAttack, TheWarningPopsOneHappyBubblePerLivingEnemyAboveItsHead) {
  EnemyRig rig;
  rig.Enemy("Guard", {0, 0, 10});
  rig.Enemy("Captor", {3, 0, 10}, EnemyType::Captor);
  EnemyController& brute = rig.Enemy("Brute", {-3, 0, 10}, EnemyType::Hulk);
  EnemyController& fallen = rig.Enemy("Fallen", {6, 0, 10}, EnemyType::Fearful);
  rig.Begin();
  fallen.Dead();
  rig.StepSeconds(3);  // the death bubble is gone
  rig.director->enemyWarning = true;
  rig.StepSeconds(1);
  std::vector<std::pair<int, Vec3>> seen;
  // The list follows the order in which the bubbles were made, which the indexes below rely on.
  for (EmojiController* b : rig.Bubbles()) seen.emplace_back(rig.Mood(*b), b->transform().position());
  // Four enemies were made, but the fallen one gives no bubble.
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [mood, at] : seen) EXPECT_EQ(mood, EmojiController::kHappy);
  EXPECT_EQ(seen[0].second, Vec3(0, 2.5f, 10));
  EXPECT_EQ(seen[1].second, Vec3(3, 2.5f, 10));
  // A hulk's bubble sits one unit higher than the 2.5 of the others, even though this brute has
  // not changed form. It is measured from the brute's own position.
  EXPECT_EQ(seen[2].second, brute.transform().position() + Vec3(0, 3.5f, 0));
}

TEST(EnemyAttack, AConfusedAttackersPowerBulletKillsTheEnemyItReaches) {
  EnemyRig rig;
  EnemyController& shooter = rig.Enemy("Shooter", {0, 0, 10});
  EnemyController& victim = rig.Enemy("Victim", {5, 0, 10}, EnemyType::Captor);  // holds its fire
  // Aims at the body piece and not at the victim's root, which lies on the ground.
  shooter.confusedTarget = &victim.transform().Find("Body")->gameObject().transform();
  shooter.transform().SetRotation(LookRotation({1, 0, 0}));  // its muzzle towards the victim
  rig.Begin();
  shooter.ConfusedTarget();
  ASSERT_EQ(rig.Bubbles().size(), 1u);
  EXPECT_EQ(rig.Mood(*rig.Bubbles()[0]), EmojiController::kConfused);
  // Being confused swaps the target for the prepared one, so the ordinary attack that follows is
  // turned on the victim.
  EXPECT_EQ(shooter.target.get(), shooter.confusedTarget.get());
  rig.director->enemyAttack = true;
  rig.Step();
  SceneObject* shot = rig.world->Find("EnemyBullet");
  ASSERT_TRUE(shot);
  // The tag decides whom the bullet can hurt: enemies die from "Power" but not from "Bullet", as
  // the contact cases in the death tests show.
  EXPECT_EQ(shot->tag(), "Power");
  // One shot is enough. The victim is 5 units away, about a quarter of a second at 20 units a
  // second, so the second that follows is ample.
  rig.director->enemyAttack = false;
  rig.StepSeconds(1);
  EXPECT_TRUE(victim.dead);
  EXPECT_EQ(rig.Deaths("Victim"), std::vector<std::string>{"Power"});
  EXPECT_FALSE(shooter.dead);
  EXPECT_FALSE(rig.hero->dead);
}

TEST(EnemyAttack, TheHulkChargesFlatAtSixUnitsASecondForOneSecond) {
  EnemyRig rig;
  EnemyController& brute = rig.Enemy("Brute", {3, 0, 12}, EnemyType::Hulk);
  rig.chest->transform().SetLocalPosition({0, 3, 0});  // a raised target: the charge stays on the ground
  rig.Begin();
  brute.HulkMode();
  rig.director->enemyAttack = true;
  const Vec3 from = brute.transform().position();
  // Half a second longer than the charge, so the distance shows that it ends by itself: 6 units a
  // second for 1 s gives 6 units. The target is over 12 units away and is not what stops the
  // brute.
  rig.StepSeconds(1.5);
  const Vec3 to = brute.transform().position();
  EXPECT_FLOAT_EQ(to.y, 0);
  EXPECT_NEAR(Distance(from, to), 6.0f, 0.15f);
  // Headed at the target all the way, and then still.
  EXPECT_NEAR(glm::dot(glm::normalize(to - from), glm::normalize(Vec3(0, 0, 0) - from)), 1.0f, 1e-3f);
  // Another second with the flag still raised must not move the brute at all, so the position is
  // compared exactly.
  rig.StepSeconds(1);
  EXPECT_EQ(brute.transform().position(), to);
}

namespace {
// An operation that plays a state ends there when there is no controller to play it: what
// follows the state in that operation does not happen.
struct NoControllerCase {
  const char* name;
  EnemyType type;
  int flashes, bullets;
  // Unsigned because it is compared with the audio count, which the other tests also check against
  // unsigned numbers.
  unsigned shots;
  bool moves, hulkFx;
};

void PrintTo(const NoControllerCase& c, std::ostream* os) { *os << c.name; }

class WithoutAController : public ::testing::TestWithParam<NoControllerCase> {};

// The attacker's flash and bullet come before its shooting state and its sound comes after, so
// without a controller it gives 1, 1 and 0. The hulk already stops at its roar, so neither the
// effect nor the charge follows.
TEST_P(WithoutAController, TheOperationEndsAtTheStateItCannotPlay) {
  const NoControllerCase& c = GetParam();
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Enemy", {0, 0, 10}, c.type);
  rig.Begin();
  if (c.type == EnemyType::Hulk) {
    // The hulk model without its controller: the change shows it, then cannot roar.
    rig.world->Destroy(*e.hulk->GetComponent<Animator>());
    // Lets the removal of the animator take effect before HulkMode tries to play on it.
    rig.Step();
    e.HulkMode();
    EXPECT_TRUE(e.hulk->activeSelf());
    EXPECT_FALSE(e.normalEnemy->activeSelf());
  } else {
    // Clears only the enemy's reference; the animator component itself is left on the model.
    e.anim = {};
  }
  const Vec3 start = e.transform().position();
  rig.director->enemyAttack = true;
  // Longer than a full charge of one second, so a hulk that did charge would show clearly in the
  // distance check.
  rig.StepSeconds(1.5);
  EXPECT_EQ(rig.Spawned(rig.flashTemplate), c.flashes);
  EXPECT_EQ(rig.Spawned(rig.bulletTemplate), c.bullets);
  EXPECT_EQ(rig.audio->Count("shot.wav"), c.shots);
  EXPECT_EQ(Distance(e.transform().position(), start) > 1.0f, c.moves);
  EXPECT_EQ(rig.Spawned(rig.fxTemplate), c.hulkFx ? 1 : 0);
  EXPECT_TRUE(e.once);  // the attack counts as made either way: it is not retried every frame
}

INSTANTIATE_TEST_SUITE_P(
    EnemyAttack, WithoutAController,
    ::testing::Values(NoControllerCase{"AttackerShootsButMakesNoSound", EnemyType::Attacker, 1, 1, 0, false, false},
                      NoControllerCase{"HulkNeitherRoarsNorChargesNorFlares", EnemyType::Hulk, 0, 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
