#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/data/Content.h"
#include "engine/view/Renderer.h"
#include "tests/support/GameRegistry.h"

namespace {

std::string ContentDir() { return std::string(FF_SOURCE_DIR) + "/content"; }

TEST(ShippedLooks, PoseAndLookFilesLoadClean) {
  std::vector<std::string> errors;
  const engine::ViewContent look = engine::ViewContent::Load(ContentDir(), errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(look.poses.empty());
}

// A state added to a character's controller without key poses would be drawn from a guess;
// every state of the hero's, the enemies' and the hostages' controllers is posed by name.
TEST(ShippedLooks, EveryCharacterStateHasItsOwnKeyPoses) {
  std::vector<std::string> errors;
  const engine::ViewContent look = engine::ViewContent::Load(ContentDir(), errors);
  auto content = engine::Content::Open(ContentDir(), testsupport::GameRegistry(), errors);
  ASSERT_TRUE(content && errors.empty());
  const engine::TypeInfo* type = testsupport::GameRegistry().Find<engine::AnimatorController>();
  ASSERT_TRUE(type);
  int checked = 0;
  for (const char* file : {"hero", "enemy", "hostage"}) {
    std::ifstream in(ContentDir() + "/animations/" + std::string(file) + ".json");
    ASSERT_TRUE(in) << file;
    const auto doc = nlohmann::json::parse(in);
    for (const auto& [key, value] : doc.items()) {
      (void)value;
      if (key == "$schema") continue;  // the editor's link to the file's schema, not an asset
      const std::string name = std::string(file) + "/" + key;
      if (name == "hero/levelStart") continue;  // the level director's clock, not a figure
      std::string why;
      auto* controller = dynamic_cast<engine::AnimatorController*>(content->FindAsset(*type, name, why));
      ASSERT_TRUE(controller) << why;
      for (const engine::AnimatorState& s : controller->states) {
        EXPECT_TRUE(look.poses.FindOwn(name, s.name)) << name << " state \"" << s.name << "\" has no key poses";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// Figures must differ by kind, or a player cannot tell a hostage from a gunman.
TEST(ShippedLooks, KindsLookDifferent) {
  std::vector<std::string> errors;
  const engine::ViewContent look = engine::ViewContent::Load(ContentDir(), errors);
  const engine::ViewStyle& s = look.style;
  EXPECT_NE(s.Look("hostage").shirt, s.Look("enemy/Attacker").shirt);
  EXPECT_GT(s.Look("hulk").height, s.Look("hero").height);
  EXPECT_TRUE(s.Look("enemy/Attacker").gun);
  EXPECT_FALSE(s.Look("hostage").gun);
  EXPECT_NE(s.Scenery("level01").sky, s.Scenery("level02").sky);
}

}  // namespace
