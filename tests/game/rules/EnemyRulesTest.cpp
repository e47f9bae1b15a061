// The enemy rules of the content validator, on enemies built in code.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneSources.h"
#include "game/rules/EnemyRules.h"
#include "tests/game/characters/EnemyRig.h"

using namespace engine;
using enemytest::EnemyRig;

namespace {
// Runs CheckEnemies on one enemy at a time, each in a rig of its own. A case names the enemy's
// type, an optional change to the enemy the rig builds, and the error fragments that must follow,
// in order and with none left over. Cases that want no errors mark where a rule ends, such as a
// captor without a gun. The case's name also becomes the name of its test.
struct RuleCase {
  const char* name;
  EnemyType type;
  std::function<void(EnemyRig&, EnemyController&)> breakIt;
  std::vector<std::string> want;  // a fragment of each error line, in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a case would be printed as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class EnemyRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EnemyRule, NamesWhatTheEnemyLacks) {
  const RuleCase& c = GetParam();
  EnemyRig rig;
  EnemyController& e = rig.Enemy("Guard", {0, 0, 10}, c.type);
  // The sound cases pass nullptr, and calling an empty std::function would throw.
  if (c.breakIt) c.breakIt(rig, e);
  std::vector<std::string> errors;
  CheckEnemies(*rig.world, SceneSources("scenes/x.json"), errors);
  // The count may be wrong because no error came at all, so front() is read only when there is
  // one.
  ASSERT_EQ(errors.size(), c.want.size()) << (errors.empty() ? "" : errors.front());
  for (size_t k = 0; k < errors.size(); ++k) {
    EXPECT_NE(errors[k].find(c.want[k]), std::string::npos) << errors[k];
    EXPECT_EQ(errors[k].rfind("scenes/x.json", 0), 0u) << errors[k];
  }
}

// The lambda at the end names each test by its case, and GoogleTest accepts only unique names of
// letters and digits there, hence no spaces.
INSTANTIATE_TEST_SUITE_P(
    Enemies, EnemyRule,
    ::testing::Values(
        RuleCase{"SoundGunman", EnemyType::Attacker, nullptr, {}}, RuleCase{"SoundBrute", EnemyType::Hulk, nullptr, {}},
        RuleCase{"GunmanWithoutTarget",
                 EnemyType::Attacker,
                 [](EnemyRig&, EnemyController& e) { e.target = nullptr; },
                 {"EnemyController target is not set; expected what the gunman shoots at"}},
        RuleCase{"GunmanWithoutFlash",
                 EnemyType::Attacker,
                 [](EnemyRig&, EnemyController& e) { e.flash = nullptr; },
                 {"EnemyController flash is not set"}},
        RuleCase{"BulletThatCannotFly",
                 EnemyType::Attacker,
                 [](EnemyRig& rig, EnemyController& e) { e.bullet = rig.flashTemplate; },
                 {"bullet 'MuzzleFlash' has no BulletController"}},
        RuleCase{"CaptorNeedsNoGun",
                 EnemyType::Captor,
                 [](EnemyRig&, EnemyController& e) {
                   // A missing target or flash fails the gunman in the cases above; a captor may
                   // lack them all.
                   e.target = e.firePoint = nullptr;
                   e.bullet = e.flash = nullptr;
                 },
                 {}},
        RuleCase{"BruteWithoutHulkModel",
                 EnemyType::Hulk,
                 [](EnemyRig&, EnemyController& e) { e.hulk = nullptr; },
                 {"EnemyController hulk is not set"}},
        RuleCase{"AttackingBruteWithoutSmash",
                 EnemyType::Hulk,
                 [](EnemyRig&, EnemyController& e) { e.hulkParticle = nullptr; },
                 {"hulkParticle is not set"}},
        RuleCase{"BystanderBruteNeedsNoTarget",
                 EnemyType::Hulk,
                 [](EnemyRig&, EnemyController& e) {
                   // Clearing hulkAttacker is what this case is about: a brute that does not
                   // attack may go without a target.
                   e.hulkAttacker = false;
                   e.target = nullptr;
                 },
                 {}},
        RuleCase{"RunnerWithoutSpot",
                 EnemyType::Fearful,
                 [](EnemyRig&, EnemyController& e) { e.runToPosition = true; },
                 {"moveToPosition is not set"}},
        RuleCase{"UntaggedWithoutCollider",
                 EnemyType::Captor,
                 [](EnemyRig& rig, EnemyController& e) {
                   // Two faults in one case show that the check goes on after the first error, and
                   // that the tag is reported before the collider.
                   e.gameObject().SetTag("Untagged");
                   rig.world->Destroy(*e.gameObject().GetComponent<CapsuleCollider>());
                   rig.Step();  // the component goes at the end of the frame
                 },
                 {"is tagged \"Untagged\"; expected \"Enemy\"", "has no collider on its root"}},
        RuleCase{
            "BodyDeeperThanAPiece",
            EnemyType::Attacker,
            [](EnemyRig& rig, EnemyController& e) { rig.Piece(e.transform().Find("Body")->gameObject(), "Hand", {}); },
            {"moving body on 'Hand' below the enemy 'Guard' is not one of its ragdoll pieces (only direct children"}},
        RuleCase{"BodyWithoutCollider",
                 EnemyType::Attacker,
                 [](EnemyRig& rig, EnemyController& e) {
                   // The backpack is a direct child, so depth is not the trouble here as it was
                   // with the hand; it has a body but no collider.
                   rig.world->CreateObject("Backpack", &e.gameObject()).AddComponent<Rigidbody>();
                 },
                 {"moving body on 'Backpack'"}},
        RuleCase{"MovingBodyOnABrutesModel",
                 EnemyType::Hulk,
                 [](EnemyRig&, EnemyController& e) {
                   // SoundBrute passes with this body as the rig makes it, so turning off
                   // kinematic is alone enough to raise the error.
                   e.hulk->transform().Find("HulkBody")->gameObject().GetComponent<Rigidbody>()->SetIsKinematic(false);
                 },
                 {"moving body on 'HulkBody' below the enemy 'Guard' is not one of its ragdoll pieces (a hulk enemy"}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
