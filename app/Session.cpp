#include "app/Session.h"

#include <filesystem>

#include "app/ContentFolder.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/Clock.h"
#include "engine/services/Haptics.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/GameTypes.h"
#include "game/level/GameCtrl.h"
#include "game/rules/ContentRules.h"

void RegisterAllTypes(engine::TypeRegistry& types) {
  engine::RegisterEngineTypes(types);
  RegisterGameTypes(types);
}

bool Session::Open(const Options& options, std::vector<std::string>& errors, EventLogFile* events) {
  RegisterAllTypes(types);
  const std::string contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  content = engine::Content::Open(contentDir, types, errors);
  if (!content) return false;
  // Exactly what `check` verifies: nothing starts on content it would refuse.
  for (auto& e : ValidateContent(*content)) errors.push_back(std::move(e));
  if (!errors.empty()) return false;
  if (options.scene >= 0) {
    const int count = static_cast<int>(content->sceneNames().size());
    if (options.scene < 1 || options.scene >= count) {
      errors.push_back("--scene " + std::to_string(options.scene) + ": " + contentDir + "/build.json has " +
                       (count > 1 ? "level scenes 1 to " + std::to_string(count - 1) : std::string("no level scene")));
      return false;
    }
    startScene_ = options.scene;
  }
  std::error_code ec;
  if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
    errors.push_back(dataDir + ": expected a data folder, this is a file");
    return false;
  }
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    errors.push_back(dataDir + ": cannot create the data folder: " + ec.message());
    return false;
  }

  world = std::make_unique<engine::World>(types, options.seed);
  // Only `--events` reads the record; a long run without it keeps nothing.
  if (events) events->Attach(world->runLog());
  else world->runLog().SetKeep(false);
  // One game at a time on a save: two would each write back the progress they read at boot.
  const auto& store = world->AddSubsystem<engine::KeyValueStore>(dataDir);
  if (store.heldElsewhere()) return false;
  // The clock runs with the simulated real time from the moment the run began, so time read by
  // the game moves with the frames rather than with how fast the machine plays them.
  auto& clock = world->AddSubsystem<engine::Clock>();
  clock.FollowWorld(*world, engine::Clock().UtcNowTicks());
  // Where progress cannot be kept (a read-only folder or save), nothing else is written there
  // either: the player, told once by the store, finds the folder as it was.
  std::unique_ptr<engine::AnalyticsSink> sink;
  if (store.persistent()) sink = std::make_unique<engine::FileAnalyticsSink>(dataDir);
  else sink = std::make_unique<engine::DiscardingAnalyticsSink>();
  world->AddSubsystem<engine::AnalyticsSdk>(std::move(sink));
  world->AddSubsystem<engine::PublisherSdk>(*world, options.sdkDelay);
  world->AddSubsystem<engine::AudioRecorder>();
  world->AddSubsystem<engine::Haptics>(*world);
  content->Install(*world);
  return world->LoadSceneNow(0).empty();
}

void Session::Step(float deltaSeconds) {
  world->Step(deltaSeconds);
  // Sounds, pulses and log lines reach their outputs as they happen; the copies the services
  // keep are for tests, and a session of thousands of levels must not pile them up.
  if (world->scenesLoaded() != scenesSeen_) {
    scenesSeen_ = world->scenesLoaded();
    if (auto* sounds = world->GetSubsystem<engine::AudioRecorder>()) sounds->Clear();
    if (auto* pulses = world->GetSubsystem<engine::Haptics>()) pulses->records.clear();
    engine::log::Clear();
  }
  // The boot routine reads the progress, waits, then opens latestSceneIDPlayed: pointing it at
  // the chosen scene while the boot scene shows leaves the rest of the boot as it is.
  if (startScene_ >= 0 && world->ActiveSceneIndex() == 0 && GameCtrl::Instance)
    GameCtrl::Instance->latestSceneIDPlayed = startScene_;
}
