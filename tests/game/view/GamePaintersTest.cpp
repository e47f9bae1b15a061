/*
 * Checks how the game's own rules plug into the engine's view: which kind a character is, when the
 * hulk glow is drawn, which director fields count as flags and how powers in flight are painted.
 * The first two groups call the rule functions on small hand-made hierarchies. The rest share a
 * fixture that opens the real content, installs it in a fresh world and passes the table from
 * GamePainters to the engine's finders and painters. There, a scene or a template must be put into
 * the world before anything can be collected from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/view/Characters.h"
#include "engine/view/EffectPainter.h"
#include "engine/view/Inspector.h"
#include "engine/view/Renderer.h"
#include "engine/view/SceneFields.h"
#include "game/characters/EnemyController.h"
#include "game/characters/InocentController.h"
#include "game/hero/PlayerController.h"
#include "game/view/CharacterKinds.h"
#include "game/view/GamePainters.h"
#include "game/view/WornPowers.h"
#include "tests/support/GameRegistry.h"

namespace {
using engine::SceneObject;

std::string ContentDir() { return std::string(FF_SOURCE_DIR) + "/content"; }

// IdleEnemy is an EnemyController that is present but disabled, as opposed to None, where no
// behaviour is added at all.
enum class Owner { None, Player, Enemy, IdleEnemy, Hostage };

// `type` is read only for Owner::Enemy; the other rows fill it with Attacker. An empty `kind`
// means the rule cannot tell.
struct KindCase {
  const char* name;
  Owner owner;
  EnemyType type;
  const char* model;
  const char* controller;
  const char* kind;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class CharacterKinds : public testing::TestWithParam<KindCase> {};

TEST_P(CharacterKinds, FromTheBehaviourAboveTheModel) {
  const KindCase& k = GetParam();
  engine::World world(testsupport::GameRegistry());
  engine::AnimatorController controller;
  controller.assetName = k.controller;
  // The behaviour goes on the root and the animator on the child, so the rule has to look upwards
  // from the model to find its owner.
  SceneObject& root = world.CreateObject("root");
  SceneObject& model = world.CreateObject(k.model, &root);
  auto& animator = model.AddComponent<engine::Animator>();
  animator.controller = &controller;
  switch (k.owner) {
    case Owner::None: break;
    case Owner::Player: root.AddComponent<PlayerController>(); break;
    case Owner::Enemy: root.AddComponent<EnemyController>().type = k.type; break;
    case Owner::IdleEnemy: root.AddComponent<EnemyController>().SetEnabled(false); break;
    case Owner::Hostage: root.AddComponent<InocentController>(); break;
  }
  EXPECT_EQ(CharacterKindOf(model, animator), k.kind);
}

// The rows differ in one input at a time. A brute with a model called "normal" is "enemy/Hulk",
// and the same brute with "hulk" is "enemy/hulkForm". "Nobody" has the hero's controller but no
// behaviour and gets no kind, so the controller's name is not enough alone. The last argument
// names each test after its row, which gtest requires to be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Owners, CharacterKinds,
    testing::Values(KindCase{"Hero", Owner::Player, EnemyType::Attacker, "model", "hero/hero", "hero"},
                    // The hulk form is told by its model's or its controller's name, in any case.
                    KindCase{"HulkByModel", Owner::Player, EnemyType::Attacker, "HulkModel", "hero/hero", "hulk"},
                    KindCase{"HulkByController", Owner::Player, EnemyType::Attacker, "model", "hero/Hulk", "hulk"},
                    KindCase{"Attacker", Owner::Enemy, EnemyType::Attacker, "model", "enemy/guard", "enemy/Attacker"},
                    KindCase{"Brute", Owner::Enemy, EnemyType::Hulk, "normal", "enemy/brute", "enemy/Hulk"},
                    KindCase{"BruteChanged", Owner::Enemy, EnemyType::Hulk, "hulk", "enemy/brute", "enemy/hulkForm"},
                    // A disabled behaviour tells nothing; look.json's tags may still.
                    KindCase{"IdleEnemy", Owner::IdleEnemy, EnemyType::Attacker, "model", "enemy/guard", ""},
                    KindCase{"Hostage", Owner::Hostage, EnemyType::Attacker, "model", "hostage/hostage", "hostage"},
                    KindCase{"Nobody", Owner::None, EnemyType::Attacker, "model", "hero/hero", ""}),
    [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// `parts` is the number of glow parts expected; solid parts are expected in none of the rows.
struct GlowCase {
  const char* name;
  const char* rootTag;
  const char* kind;
  size_t parts;
};

void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.name; }

class HulkGlow : public testing::TestWithParam<GlowCase> {};

TEST_P(HulkGlow, OnlyTheHeroInHulkForm) {
  engine::World world(testsupport::GameRegistry());
  SceneObject& root = world.CreateObject("Hero");
  root.SetTag(GetParam().rootTag);
  // An extra "forms" object sits between root and model, so the tag has to be found further up
  // than the direct parent.
  SceneObject& model = world.CreateObject("hulk", &world.CreateObject("forms", &root));
  engine::CharacterView c;
  c.model = &model;
  c.kind = GetParam().kind;
  engine::Parts solid, glow;
  PaintHulkGlow(c, {}, 0.5f, solid, glow);
  EXPECT_TRUE(solid.empty());
  EXPECT_EQ(glow.size(), GetParam().parts);
}

// The glow needs both conditions: the root's tag "Power" and the kind "hulk". Each of the last two
// rows takes one away and expects nothing drawn.
INSTANTIATE_TEST_SUITE_P(Forms, HulkGlow,
                         testing::Values(GlowCase{"InHulkForm", "Power", "hulk", 1},
                                         GlowCase{"HulkModelNotInForm", "Player", "hulk", 0},
                                         GlowCase{"NormalModel", "Power", "hero", 0}),
                         [](const testing::TestParamInfo<GlowCase>& i) { return std::string(i.param.name); });

// The shipped content, played as the window would show it.
class ShippedPainters : public testing::Test {
 protected:
  // Both loaders add to the same error list, so one check covers them. If it fails, the fixture
  // returns before a world exists and gtest skips the test body.
  void SetUp() override {
    std::vector<std::string> errors;
    content_ = engine::Content::Open(ContentDir(), testsupport::GameRegistry(), errors);
    look_ = engine::ViewContent::Load(ContentDir(), errors);
    ASSERT_TRUE(content_ && errors.empty()) << (errors.empty() ? "" : errors.front());
    world_ = std::make_unique<engine::World>(testsupport::GameRegistry());
    content_->Install(*world_);
  }
  // Runs even when SetUp failed, which is why the world may be null here.
  void TearDown() override {
    if (world_) world_->Quit();
  }

  // Declared before the world so that it is destroyed after it: members go in reverse order, and
  // the content stays alive while the world built from it is torn down.
  std::unique_ptr<engine::Content> content_;
  engine::ViewContent look_;
  std::unique_ptr<engine::World> world_;
  const engine::PainterTable painters_ = GamePainters();
};

TEST_F(ShippedPainters, ALevelsCharactersTakeTheirKindsAndTheHerosWornPowersGiveWay) {
  ASSERT_TRUE(content_->BuildScene(*world_, 1).empty());
  // Half a second of play at 60 steps a second, so the level's objects are running before they are
  // looked at.
  for (int i = 0; i < 30; ++i) world_->Step(1.0f / 60);
  const auto found = engine::FindCharacters(*world_, look_.poses, look_.style, painters_);
  std::set<std::string> kinds;
  // Names are gathered in a set, so the counts of 1 below mean "at least one such character",
  // however many hostages the level holds.
  for (const auto& c : found) kinds.insert(c.kind);
  EXPECT_EQ(kinds.count("hero"), 1u);
  EXPECT_EQ(kinds.count("hostage"), 1u);
  // rfind with position 0 is a prefix test: it accepts any kind that starts with "enemy/", since
  // the types present depend on the level.
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const std::string& k) { return k.rfind("enemy/", 0) == 0; }))
      << "no enemy told by its type";

  // What the hero's instancer shows is drawn on the figure, so its own placeholder meshes go.
  const auto replaced = engine::FigurePieces(found);
  int worn = 0;
  for (const auto& c : found) {
    const engine::Component* powers = engine::FindOn(*c.model, "PowerInstancer");
    // Models without the component are passed over, so `worn` is counted to keep the test from
    // succeeding when nothing was checked. Each model that has it adds 4.
    if (!powers) continue;
    for (const char* field : {"wing", "head_bomb", "hammer", "shield"}) {
      const SceneObject* item = engine::RefField(*powers, field);
      ASSERT_TRUE(item) << field;
      EXPECT_EQ(replaced.count(item), 1u) << field;
      ++worn;
    }
  }
  EXPECT_GT(worn, 0) << "no model with a power instancer";
}

TEST_F(ShippedPainters, TheDirectorsFlagsAreItsSwitches) {
  ASSERT_TRUE(content_->BuildScene(*world_, 1).empty());
  world_->Step(1.0f / 60);
  std::set<std::string> names;
  // Flags are compared by name only; whether each is on or off plays no part here.
  for (const engine::DirectorFlag& f : engine::DirectorFlags(*world_, painters_.director)) names.insert(f.name);
  for (const char* flag : {"startGame", "stopGame", "winGame", "enemyAttack", "gameOver", "inocentDead"})
    EXPECT_EQ(names.count(flag), 1u) << flag;
  EXPECT_EQ(names.count("idLevel"), 0u) << "a number is no flag";
}

struct EffectCase {
  const char* templateName;
  bool replaced;  // its own meshes give way to the drawing
  bool solid;
  bool glow;
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.templateName; }

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class PowerTemplates : public ShippedPainters, public testing::WithParamInterface<EffectCase> {};

// The copy is the only power put into the world, so whatever is collected comes from it. The Laser
// row, which expects no solid parts, also shows that the installed content adds none by itself.
TEST_P(PowerTemplates, InFlightAreDrawnByTheLookOfTheirController) {
  const EffectCase& e = GetParam();
  SceneObject* proto = world_->LoadTemplate(e.templateName);
  ASSERT_TRUE(proto) << e.templateName;
  SceneObject& copy = world_->Instantiate(*proto, engine::Vec3{0, 1, 0});
  // The painter leaves inactive objects out, so the copy is switched on whatever state its
  // template was in.
  copy.SetActive(true);
  const engine::EffectPainter painter(painters_.effects);
  engine::Parts solid, glow;
  painter.CollectSolid(*world_, 0.25f, solid);
  painter.CollectGlow(*world_, 0.25f, glow);
  EXPECT_EQ(!solid.empty(), e.solid);
  EXPECT_EQ(!glow.empty(), e.glow);
  std::unordered_set<const SceneObject*> skip;
  // Replaced adds to the set it is given, so the set starts empty for each case.
  painter.Replaced(*world_, skip);
  EXPECT_EQ(skip.count(&copy), e.replaced ? 1u : 0u);
}

// Drawing something and hiding the meshes are separate choices: GrapHook and EnemyBullet are
// painted but keep their own meshes.
INSTANTIATE_TEST_SUITE_P(
    Powers, PowerTemplates,
    testing::Values(EffectCase{"RocketPunch", true, true, true}, EffectCase{"SuperPunch", true, true, true},
                    EffectCase{"HeadBomb", true, true, true}, EffectCase{"Shield", true, true, false},
                    EffectCase{"Hammer", true, true, false}, EffectCase{"GrapHook", false, true, false},
                    EffectCase{"EnemyBullet", false, true, true}, EffectCase{"Laser", false, false, true}),
    [](const testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.templateName); });

}  // namespace
