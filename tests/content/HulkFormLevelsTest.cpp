// The hero's form in the shipped levels played right: once he changes into the hulk or back he
// stays so a good while, so the window never shows him flickering between the two.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "app/Player.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/hero/PlayerController.h"
#include "tests/support/GameRegistry.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kSteadyFrames = 30;  // half a second: a change back sooner shows as a flicker

struct Change {
  long frame;
  bool hulk;  // the form taken
};

TEST(HulkFormLevels, AChangeOfFormLastsAtLeastHalfASecond) {
  std::vector<std::string> errors;
  auto content = engine::Content::Open(std::string(FF_SOURCE_DIR) + "/content", testsupport::GameRegistry(), errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  engine::World world(testsupport::GameRegistry(), 1);
  world.AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
  world.AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
  world.AddSubsystem<engine::PublisherSdk>(world, 0.3f);
  content->Install(world);
  ASSERT_EQ(world.LoadSceneNow(0), "");
  const int levels = world.SceneCount() - 1;
  std::ostringstream out;
  Player player(Player::Policy::Correct, 1, levels, out);
  std::map<std::string, std::vector<Change>> changes;  // by scene
  int scenes = -1;
  bool hulk = false;
  for (long f = 0; f < 60L * 60 * 4 * levels && !player.done(); ++f) {
    world.Step(kFrame);
    player.Tick(world);
    if (world.scenesLoaded() != scenes) {
      scenes = world.scenesLoaded();
      hulk = false;
    }
    const PlayerController* hero = PlayerController::i.get();
    if (!hero || hero->hulkMode == hulk) continue;
    hulk = hero->hulkMode;
    changes[world.sceneNames()[static_cast<size_t>(world.ActiveSceneIndex())]].push_back(
        {world.time().frameCount, hulk});
  }
  ASSERT_TRUE(player.done()) << out.str();
  int hulkLevels = 0;
  for (const auto& [scene, list] : changes) {
    SCOPED_TRACE(scene);
    hulkLevels += list.front().hulk;
    for (size_t k = 1; k < list.size(); ++k)
      EXPECT_GE(list[k].frame - list[k - 1].frame, kSteadyFrames)
          << (list[k].hulk ? "back to the hulk" : "back to normal form") << " at frame " << list[k].frame << ", "
          << list[k].frame - list[k - 1].frame << " frames after the change before";
  }
  EXPECT_GE(hulkLevels, 3) << "fewer levels than expected take hulk form";
}

}  // namespace
