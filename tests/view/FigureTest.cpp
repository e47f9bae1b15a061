/*
 * Checks how a pose becomes a figure and how a scene's animated objects become characters with a
 * kind, look, pose and pieces. The first tests call BuildFigure directly and compare the anchor
 * points it reports. The others use CharacterScene, which assembles a small guard with its own
 * pose and style texts and no painters registered. Its Find takes a new snapshot of the world, so
 * tests change the scene, step it where animation has to advance, and call Find again. The results
 * feed FigurePieces and NearestDistance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/look/FigureRig.h"
#include "engine/look/PoseLibrary.h"
#include "engine/look/ViewStyle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/view/Characters.h"
#include "engine/view/SceneFields.h"

namespace {
using engine::Joint;
using engine::Pose;
using engine::Vec3;

// BuildFigure returns the parts and writes the anchors through its last argument; the parts are
// dropped here because only positions matter.
engine::FigureAnchors Anchors(const Pose& pose, const glm::mat4& root = glm::mat4(1), engine::FigureLook look = {}) {
  engine::FigureAnchors at;
  engine::BuildFigure(root, pose, look, &at);
  return at;
}

TEST(FigureRig, JointsMoveTheLimbsTheWayTheirNamesSay) {
  const engine::FigureAnchors rest = Anchors({});
  // Standing: hands hang below the head, the left one on the figure's left (-x).
  EXPECT_LT(rest.leftHand.x, 0);
  EXPECT_GT(rest.rightHand.x, 0);
  EXPECT_LT(rest.leftHand.y, rest.head.y - 0.6f);

  Pose up;
  // Arm angles are in degrees from hanging straight down, so 90 is level and 180 straight up.
  up[Joint::LeftShoulder] = 180;
  EXPECT_GT(Anchors(up).leftHand.y, rest.head.y) << "an arm swung up holds the hand over the head";
  EXPECT_NEAR(Anchors(up).rightHand.y, rest.rightHand.y, 1e-4f) << "the other arm stays";

  Pose forward;
  forward[Joint::RightShoulder] = 90;
  EXPECT_GT(Anchors(forward).rightHand.z, 0.4f) << "a forward swing points along the figure's +z";

  Pose out;
  out[Joint::LeftArmOut] = 90;
  EXPECT_LT(Anchors(out).leftHand.x, rest.leftHand.x - 0.3f) << "out raises the arm away from the body";

  Pose lean;
  lean[Joint::Lean] = 30;
  EXPECT_GT(Anchors(lean).head.z, 0.3f) << "leaning forward brings the head forward";

  Pose bob;
  bob[Joint::Bob] = 0.1f;
  // A standing figure of look height 1 measures 1.9 units, so a bob of 0.1 lifts the head by 0.1 *
  // 1.9 = 0.19.
  EXPECT_NEAR(Anchors(bob).head.y - rest.head.y, 0.19f, 1e-3f) << "bob counts in figure heights";
}

TEST(FigureRig, FollowsItsRootAndSize) {
  // The rotation is applied first and the shift after it. A quarter turn about y carries +z to +x,
  // so a hand more than 0.4 ahead of the body ends up beyond x = 5.4.
  const glm::mat4 root = glm::rotate(glm::translate(glm::mat4(1), Vec3{5, 0, 2}), glm::radians(90.0f), Vec3{0, 1, 0});
  Pose forward;
  forward[Joint::RightShoulder] = 90;
  const engine::FigureAnchors at = Anchors(forward, root);
  // Turned to face +x, the reaching hand is ahead in x.
  EXPECT_GT(at.rightHand.x, 5.4f);
  engine::FigureLook big;
  big.height = 1.5f;
  EXPECT_NEAR(Anchors({}, glm::mat4(1), big).head.y, Anchors({}).head.y * 1.5f, 1e-3f);
  big.headless = true;
  const size_t withHead = engine::BuildFigure(glm::mat4(1), {}, {}).size();
  // The size changes where parts go, and the missing head is what lowers their number.
  EXPECT_LT(engine::BuildFigure(glm::mat4(1), {}, big).size(), withHead);
}

TEST(FigureRig, ShowsMoreThanOneColour) {
  engine::FigureLook look;
  std::set<std::tuple<float, float, float>> colours;
  for (const auto& part : engine::BuildFigure(glm::mat4(1), {}, look))
    colours.insert({part.color.r, part.color.g, part.color.b});
  EXPECT_GE(colours.size(), 4u);  // skin, shirt, trousers, shoes, hair
}

// Behaviours of a game the engine knows nothing of: only the painters registered for them do.
enum class Kind { Attacker, Captor };
// Found by the type of its argument when a Kind field is described. The span only points at the
// array, so the array must be static to outlive the call.
std::span<const engine::EnumEntry> EnumEntries(Kind) {
  static const engine::EnumEntry e[] = {{"Attacker", 0}, {"Captor", 1}};
  return e;
}
// Captor is the default, which is where the "enemy/Captor" expected later comes from.
struct Brain : engine::Behaviour {
  Kind type = Kind::Captor;
  // The name given here is the one EnumField looks up; renaming one without the other would break
  // BrainKind.
  static void Describe(engine::TypeBuilder<Brain>& b) { b.Field("type", &Brain::type); }
};
struct Gear : engine::Behaviour {
  engine::Ref<engine::SceneObject> wing;
  static void Describe(engine::TypeBuilder<Gear>& b) { b.Field("wing", &Gear::wing); }
};

// A kind read from a Brain above the model, as a game would register it.
std::string BrainKind(const engine::SceneObject& model, const engine::Animator&) {
  // The search starts at the model and goes up, so a Brain on the root is found. An empty result
  // means "cannot tell" and leaves the decision to the next rule.
  const engine::Component* brain = engine::FindUp(model, "Brain");
  return brain ? "enemy/" + engine::EnumField(*brain, "type") : "";
}

// A scene as the game builds it: a character root, a model with an animator and rigid pieces.
struct CharacterScene {
  engine::TypeRegistry types;
  std::unique_ptr<engine::World> world;
  engine::AnimatorController controller;
  engine::PoseLibrary poses;
  engine::ViewStyle style;
  engine::PainterTable painters;
  engine::SceneObject* root = nullptr;
  engine::SceneObject* model = nullptr;
  engine::SceneObject* head = nullptr;
  engine::Animator* animator = nullptr;

  explicit CharacterScene(const std::string& tag) {
    // Types are registered before the world is made from them, and `types` is declared first so
    // that it outlives the world.
    engine::RegisterEngineTypes(types);
    types.Register<Brain>("Brain");
    types.Register<Gear>("Gear");
    world = std::make_unique<engine::World>(types);
    controller.assetName = "test/guard";
    engine::AnimatorState idle, run;
    idle.name = "idle";
    idle.loop = true;
    run.name = "sprint";
    run.loop = true;
    run.length = 0.5f;
    // Idle comes first and is the state the animator starts in; the tests expect its pose without
    // calling Play.
    controller.states = {idle, run};
    EXPECT_EQ(controller.Validate(), "");
    std::vector<std::string> errors;
    // The pose file names only "idle" for this controller. "sprint" is missing there on purpose,
    // so it is served by the fallback entry that matches its name.
    poses.AddFile("p.json", R"({"controllers": {"test/guard": {"idle": [{"t": 0, "lElbow": 5}]}},
                                "fallback": [{"match": "sprint", "keys": [{"t": 0, "lHip": 30}, {"t": 0.5, "lHip": -30}]}]})",
                  errors);
    style.AddText("look.json", R"({"figures": {"enemy": {"shirt": "#FF0000"}, "hostage": {"shirt": "#FFFFFF"}},
                                   "tags": {"Inocent": "hostage", "Enemy": "enemy"}})",
                  errors);
    EXPECT_TRUE(errors.empty());
    root = &world->CreateObject("Guard");
    root->SetTag(tag);
    model = &world->CreateObject("model", root);
    animator = &model->AddComponent<engine::Animator>();
    animator->controller = &controller;
    // Two pieces are made, one with a body and one with just a collider; both must count as parts
    // of the figure.
    auto& body = world->CreateObject("body", model);
    body.AddComponent<engine::SkinnedMeshRenderer>();
    body.AddComponent<engine::Rigidbody>();
    head = &world->CreateObject("head", model);
    head->AddComponent<engine::SkinnedMeshRenderer>();
    head->AddComponent<engine::SphereCollider>();
    // One step lets the animator enter its first state, so Find has a pose to read from the start.
    world->Step(1.0f / 60);
  }
  // Reads poses, style and painters as they are at the time of the call, so a test may replace any
  // of them after construction.
  std::vector<engine::CharacterView> Find() const { return engine::FindCharacters(*world, poses, style, painters); }
};

TEST(Characters, KindFromTheTagLookFromTheStyleAndPoseFromTheState) {
  CharacterScene enemy("Enemy");
  auto found = enemy.Find();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, "enemy");
  EXPECT_EQ(found[0].look.shirt, (engine::Color{1, 0, 0, 1}));
  // 5 is the elbow angle of the idle key, which proves that the controller's own entry was used.
  EXPECT_EQ(found[0].pose[Joint::LeftElbow], 5);
  EXPECT_EQ(found[0].pieces.size(), 2u);
  EXPECT_FALSE(found[0].ragdoll);
  // The pieces' own boxes give way to the figure.
  EXPECT_EQ(engine::FigurePieces(found).count(enemy.head), 1u);

  enemy.animator->Play("sprint");
  // Key times are fractions of the cycle, not seconds: 0.125 s of a 0.5 s state is 0.25, midway
  // between the keys at 0 and 0.5, so the hip passes from 30 to 0. Another 0.125 s reaches 0.5 and
  // -30. Read as seconds, the first step would give 15.
  enemy.world->Step(0.125f);  // a quarter of the sprint cycle: halfway between its keys
  found = enemy.Find();
  EXPECT_NEAR(found[0].pose[Joint::LeftHip], 0, 1.0f);
  enemy.world->Step(0.125f);
  EXPECT_NEAR(enemy.Find()[0].pose[Joint::LeftHip], -30, 1.0f);

  CharacterScene hostage("Inocent");
  EXPECT_EQ(hostage.Find()[0].kind, "hostage");

  // Without the style's tags the view knows no tag: a tagged model with pieces is a plain figure.
  CharacterScene untold("Enemy");
  untold.style = engine::ViewStyle{};
  EXPECT_EQ(untold.Find()[0].kind, "figure");
}

TEST(Characters, RagdollOnceTheAnimatorIsOffAndHeadlessWhileTheHeadIsHidden) {
  CharacterScene c("Enemy");
  // No step follows these switches; Find sees the hidden head and the disabled animator at once.
  c.head->SetActive(false);
  EXPECT_TRUE(c.Find()[0].look.headless);
  c.head->SetActive(true);
  // The character is still found with its animator off; only its state changes from posed to
  // ragdoll.
  c.animator->SetEnabled(false);
  const auto found = c.Find();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].ragdoll);
  EXPECT_FALSE(found[0].look.headless);
}

TEST(Characters, RegisteredKindsComeBeforeTagsAndDressersReplaceWhatTheyDraw) {
  CharacterScene c("Enemy");
  auto& brain = c.root->AddComponent<Brain>();
  auto& gear = c.model->AddComponent<Gear>();
  // The wing is a plain mesh under the model. That alone does not make it a piece of the figure,
  // so it stays visible until a dresser claims it.
  auto& wing = c.world->CreateObject("wing", c.model);
  wing.AddComponent<engine::MeshRenderer>();
  auto& feather = c.world->CreateObject("feather", &wing);
  feather.AddComponent<engine::MeshRenderer>();
  gear.wing = engine::Ref<engine::SceneObject>(&wing);
  c.world->Step(1.0f / 60);
  EXPECT_EQ(c.Find()[0].kind, "enemy") << "no kind registered: the tag decides";
  EXPECT_EQ(engine::FigurePieces(c.Find()).count(&wing), 0u) << "no dresser registered: the wing's mesh shows";

  // A kind that cannot tell passes to the next one.
  c.painters.kinds = {[](const engine::SceneObject&, const engine::Animator&) { return std::string(); }, BrainKind};
  // A dresser lists the objects whose look it takes over. It adds nothing when there is no Gear or
  // its wing is unset, and then no mesh is hidden.
  c.painters.dressers.push_back({[](const engine::SceneObject& model, std::vector<const engine::SceneObject*>& out) {
                                   if (const engine::Component* g = engine::FindOn(model, "Gear"))
                                     if (engine::SceneObject* w = engine::RefField(*g, "wing")) out.push_back(w);
                                 },
                                 nullptr});
  auto found = c.Find();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, "enemy/Captor");
  // The red shirt of "enemy" still applies: a kind refines its parent's look.
  EXPECT_EQ(found[0].look.shirt, (engine::Color{1, 0, 0, 1}));
  auto replaced = engine::FigurePieces(found);
  EXPECT_EQ(replaced.count(&wing), 1u);
  EXPECT_EQ(replaced.count(&feather), 1u) << "meshes under what a dresser draws give way too";

  // The wing object still exists under the model. Clearing the reference is enough to give it back
  // its own mesh.
  gear.wing = nullptr;
  brain.SetEnabled(false);
  found = c.Find();
  EXPECT_EQ(engine::FigurePieces(found).count(&wing), 0u);
  EXPECT_EQ(found[0].kind, "enemy") << "a disabled brain tells nothing; the tag decides again";
}

TEST(Characters, AnAnimatorWithNothingToShowIsNoCharacter) {
  CharacterScene c("Untagged");
  // Pieces make an untagged model a plain figure; without them it is a camera rig or a director.
  EXPECT_EQ(c.Find()[0].kind, "figure");
  auto& rig = c.world->CreateObject("CameraRig");
  // The rig has the same working controller as the guard, so the lack of pieces is the only reason
  // it is left out.
  rig.AddComponent<engine::Animator>().controller = &c.controller;
  c.world->Step(1.0f / 60);
  EXPECT_EQ(c.Find().size(), 1u);
}

// How near the lens a character comes: a standing figure by its upright body, a ragdoll by its
// nearest piece.
TEST(Characters, NearestDistanceToTheLens) {
  CharacterScene c("Enemy");
  auto found = c.Find();
  ASSERT_EQ(found.size(), 1u);
  // The upright body is treated as a column 0.35 wide from its axis and 1.9 high, both scaled by
  // the look. From 5 units away at chest level the gap is 5 less that radius; from y 20 straight
  // above, it is 20 less the height.
  const float radius = 0.35f * found[0].look.bulk * found[0].look.height;
  EXPECT_NEAR(engine::NearestDistance(found[0], {0, 1, -5}), 5 - radius, 1e-4f) << "level with its chest";
  EXPECT_NEAR(engine::NearestDistance(found[0], {0, 20, 0}), 20 - 1.9f * found[0].look.height, 1e-4f) << "above";

  c.head->transform().SetPosition({0, 0, -3});
  // The head piece is a unit cube at (0, 0, -3): its nearest edge runs through (0, 0.5, -3.5).
  c.animator->SetEnabled(false);
  found = c.Find();
  ASSERT_TRUE(found[0].ragdoll);
  // From (0, 1, -5) the nearest edge is 0.5 lower and 1.5 further along z, about 1.58 away. The
  // standing body would give a distance of more than 4, so the result shows that the pieces are
  // measured once the figure is a ragdoll.
  EXPECT_NEAR(engine::NearestDistance(found[0], {0, 1, -5}), std::hypot(0.5f, 1.5f), 1e-4f)
      << "its head, thrown towards the eye";
}

}  // namespace
