// The shipped collision layers: brick hitboxes are kept apart from everything but powers, so a
// crowd of walls costs no pairs, and every collider a power can be still reaches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/GameRegistry.h"

using namespace engine;

namespace {

const std::string kContent = std::string(FF_SOURCE_DIR) + "/content";

class ShippedLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    content = Content::Open(kContent, testsupport::GameRegistry(), errors);
    ASSERT_TRUE(content) << errors.front();
    content->Install(world);
  }
  // The layer of the brick's hitbox, read from the shipped brick.
  int HitboxLayer() {
    SceneObject* brick = world.LoadTemplate("Brick");
    for (Collider* c : brick->GetComponentsInChildren<Collider>(true))
      if (c->isTrigger()) return c->layer();
    ADD_FAILURE() << "the shipped brick has no hitbox";
    return 0;
  }
  World world{testsupport::GameRegistry(), 1};
  std::unique_ptr<Content> content;
};

}  // namespace

TEST_F(ShippedLayers, APowerTouchingOnlyABricksHitboxStillKnocksItLoose) {
  const int hitbox = HitboxLayer();
  ASSERT_FALSE(PhysicsWorld::Of(world).LayersMeet(hitbox, 0)) << "hitboxes are apart from the default layer";
  SceneObject& brick = world.Instantiate(*world.LoadTemplate("Brick"), Vec3{0, 0.25f, 0});
  world.Step(1.0f / 50);
  // The hitbox reaches 0.45 in front of the brick and its solid 0.25: this sphere meets only
  // the hitbox.
  world.Instantiate(*world.LoadTemplate("Laser"), Vec3{0, 0.25f, 0.62f});
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 50);
  EXPECT_FALSE(brick.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(world.runLog().OfKind("loose").size(), 1u);
}

TEST_F(ShippedLayers, EveryColliderThatCanBeAPowerMeetsBrickHitboxes) {
  const int hitbox = HitboxLayer();
  // Tagged a power in its file, or made one during play: the hero as a hulk, an enemy's bullet
  // when its shooter is confused.
  const std::vector<std::string> retagged = {"Hero", "EnemyBullet"};
  int checked = 0;
  for (const auto& file : std::filesystem::directory_iterator(kContent + "/templates")) {
    const std::string name = file.path().stem().string();
    SceneObject* root = world.LoadTemplate(name);
    ASSERT_NE(root, nullptr) << name;
    const bool becomesPower = std::find(retagged.begin(), retagged.end(), name) != retagged.end();
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
      const SceneObject& o = c->gameObject();
      if (!o.CompareTag("Power") && !(becomesPower && &o == root)) continue;
      ++checked;
      EXPECT_TRUE(PhysicsWorld::Of(world).LayersMeet(c->layer(), hitbox))
          << "templates/" << name << ".json: a collider of '" << o.name() << "' is on layer " << c->layer()
          << ", which never meets brick hitboxes";
    }
  }
  EXPECT_GE(checked, 2) << "the templates that hold powers were not found";
}
