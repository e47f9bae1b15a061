// A world with the game's types and services (in-memory store and analytics), and a build
// list whose scenes are made by C++ builders.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/GameRegistry.h"

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/GameTypes.h"
#include "game/core/LevelLinks.h"

namespace leveltest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline engine::TypeRegistry& GameRegistry() { return testsupport::GameRegistry(); }

struct LevelWorld {
  using Builder = std::function<void(engine::World&)>;

  explicit LevelWorld(float sdkDelay = 0, const std::string& dataDir = engine::KeyValueStore::kInMemory) {
    Reset(sdkDelay, dataDir);
  }
  ~LevelWorld() { Links() = {}; }

  // A fresh world with fresh services (the old one and its objects are gone).
  void Reset(float sdkDelay = 0, const std::string& dataDir = engine::KeyValueStore::kInMemory) {
    world.reset();
    builds.clear();
    Links() = {};
    engine::log::Clear();
    world = std::make_unique<engine::World>(GameRegistry());
    store = &world->AddSubsystem<engine::KeyValueStore>(dataDir);
    auto memory = std::make_unique<engine::MemoryAnalyticsSink>();
    sink = memory.get();
    analytics = &world->AddSubsystem<engine::AnalyticsSdk>(std::move(memory));
    sdk = &world->AddSubsystem<engine::PublisherSdk>(*world, sdkDelay);
  }

  // Scene i of the build is made by builders[i] (an empty builder makes an empty scene).
  void SetScenes(std::vector<Builder> scenes) {
    builders = std::move(scenes);
    std::vector<std::string> names;
    for (size_t i = 0; i < builders.size(); ++i) names.push_back("scene" + std::to_string(i));
    world->SetBuildList(names, [this](engine::World& w, int index) {
      ++builds[index];
      if (builders[static_cast<size_t>(index)]) builders[static_cast<size_t>(index)](w);
      return std::string();
    });
  }

  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) world->Step(kFrame);
  }
  // Steps until `done` holds or `maxFrames` pass; the frames taken, or -1.
  int StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
    for (int f = 0; f < maxFrames; ++f) {
      if (done()) return f;
      world->Step(kFrame);
    }
    return done() ? maxFrames : -1;
  }

  bool HasDesignEvent(const std::string& id) const {
    for (const auto& e : sink->events)
      if (e.type == engine::AnalyticsEvent::Type::Design && e.id == id) return true;
    return false;
  }

  std::unique_ptr<engine::World> world;
  engine::KeyValueStore* store = nullptr;
  engine::MemoryAnalyticsSink* sink = nullptr;
  engine::AnalyticsSdk* analytics = nullptr;
  engine::PublisherSdk* sdk = nullptr;
  std::vector<Builder> builders;
  std::map<int, int> builds;  // build index -> times built
};

}  // namespace leveltest
