// The shipped collision layers: the hitboxes of bricks and props are kept apart from everything but
// powers, so a crowd of walls and crates costs no pairs, and every collider a power can be still
// reaches them.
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

// Each place is where the laser (a sphere of radius 0.3) meets the hitbox but not the solid.
struct HitboxCase {
  const char* name;
  const char* file;
  Vec3 at;             // the object stands at the origin
  const char* record;  // what the run log says happened; none: the object is knocked loose
};

void PrintTo(const HitboxCase& c, std::ostream* os) { *os << c.name; }

class ShippedHitboxes : public ShippedLayers, public ::testing::WithParamInterface<HitboxCase> {};

TEST_P(ShippedHitboxes, APowerTouchingOnlyTheHitboxStillReachesIt) {
  const HitboxCase& c = GetParam();
  const int hitbox = HitboxLayer();
  ASSERT_FALSE(PhysicsWorld::Of(world).LayersMeet(hitbox, 0)) << "hitboxes are apart from the default layer";
  SceneObject& thing = world.Instantiate(*world.LoadTemplate(c.file), Vec3{0, 0, 0});
  for (Collider* collider : thing.GetComponentsInChildren<Collider>(true)) {
    if (!collider->isTrigger()) continue;
    EXPECT_EQ(collider->layer(), hitbox) << "the hitbox of " << c.file;
  }
  world.Step(1.0f / 50);
  world.Instantiate(*world.LoadTemplate("Laser"), c.at);
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 50);
  if (c.record) {
    EXPECT_EQ(world.runLog().OfKind(c.record).size(), 1u);
  }
  if (!c.record || std::string(c.record) == "loose") {
    EXPECT_FALSE(thing.GetComponent<Rigidbody>()->isKinematic());
  }
}

// The brick's hitbox reaches 0.45 in front of it and its solid 0.25; the crate's 0.65 and 0.5;
// the barrels' 0.55 and 0.4.
INSTANTIATE_TEST_SUITE_P(Templates, ShippedHitboxes,
                         ::testing::Values(HitboxCase{"Brick", "Brick", {0, 0.25f, 0.62f}, "loose"},
                                           HitboxCase{"Crate", "WoodCrate", {0, 0.5f, 0.88f}, nullptr},
                                           HitboxCase{"Barrel", "PowderBarrel", {0, 0.6f, 0.78f}, "explode"},
                                           HitboxCase{"FusedBarrel", "FuseBarrel", {0, 0.6f, 0.78f}, "explode"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
