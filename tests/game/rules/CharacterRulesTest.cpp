// The content rule that every moving body below a hero is one of his ragdoll pieces.
#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "game/hero/PlayerController.h"
#include "game/rules/CharacterRules.h"

using namespace engine;

namespace {

struct BodyCase {
  const char* name;
  bool underInactiveModel;
  bool collider;
  const char* tag;
  bool kinematic;
  const char* want;  // fragment of the one error; null for none
};

}  // namespace

TEST(CharacterRules, EveryMovingBodyBelowTheHeroIsARagdollPiece) {
  const BodyCase cases[] = {
      {"a piece with its collider", false, true, "Untagged", false, nullptr},
      {"kinematic, on the inactive model", true, true, "Untagged", true, nullptr},
      {"moving, on the inactive model", true, true, "Untagged", false, "inactive when the hero gathers"},
      {"moving, without a collider", false, false, "Untagged", false, "has no collider"},
      {"moving, tagged Player", false, true, "Player", false, "tagged \"Player\""},
  };
  TypeRegistry types;
  RegisterEngineTypes(types);
  RegisterGameTypes(types);
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    World world(types);
    SceneObject& root = world.CreateObject("Hero");
    root.AddComponent<Rigidbody>();  // the hero's own body is not a piece, whatever it is
    root.AddComponent<PlayerController>();
    SceneObject& model = world.CreateObject("hulk", &root);
    SceneObject& part = world.CreateObject("hulkBody", &model);
    part.SetTag(c.tag);
    if (c.collider) part.AddComponent<BoxCollider>();
    part.AddComponent<Rigidbody>().SetIsKinematic(c.kinematic);
    if (c.underInactiveModel) model.SetActive(false);
    // A moving body on something that is no character is none of this rule's business.
    SceneObject& crate = world.CreateObject("crate");
    crate.AddComponent<Rigidbody>();

    std::vector<std::string> errors;
    CheckCharacterBodies(world, SceneSources("scenes/x.json"), errors);
    if (!c.want) {
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.want), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].rfind("scenes/x.json", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("'hulkBody' below the hero 'Hero'"), std::string::npos) << errors[0];
  }
}
