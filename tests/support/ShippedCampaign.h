// The shipped content, opened once per test program, and a world set up to play it as the
// game does: the host's services, the content, the boot scene loaded.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "tests/support/GameRegistry.h"

namespace testsupport {

inline engine::Content& ShippedContent() {
  static std::unique_ptr<engine::Content> content = [] {
    std::vector<std::string> errors;
    auto c = engine::Content::Open(std::string(FF_SOURCE_DIR) + "/content", GameRegistry(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return c;
  }();
  return *content;
}

// `world` (made on GameRegistry()) with its save in `dataDir`, in the boot scene.
inline void HostShippedCampaign(engine::World& world, const std::string& dataDir) {
  world.AddSubsystem<engine::KeyValueStore>(dataDir);
  world.AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
  world.AddSubsystem<engine::PublisherSdk>(world, 0.3f);
  ShippedContent().Install(world);
  EXPECT_EQ(world.LoadSceneNow(0), "");
}

}  // namespace testsupport
