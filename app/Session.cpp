#include "app/Session.h"

#include <filesystem>

#include "engine/EngineTypes.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/Clock.h"
#include "engine/services/Haptics.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/GameTypes.h"

void RegisterAllTypes(engine::TypeRegistry& types) {
  engine::RegisterEngineTypes(types);
  RegisterGameTypes(types);
}

bool Session::Open(const Options& options, std::vector<std::string>& errors, EventLogFile* events) {
  RegisterAllTypes(types);
  const std::string contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
  const std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    errors.push_back(dataDir + ": cannot create the data folder: " + ec.message());
    return false;
  }
  content = engine::Content::Open(contentDir, types, errors);
  if (!content || !errors.empty()) return false;

  world = std::make_unique<engine::World>(types, options.seed);
  // Only `--events` reads the record; a long run without it keeps nothing.
  if (events) events->Attach(world->runLog());
  else world->runLog().SetKeep(false);
  world->AddSubsystem<engine::KeyValueStore>(dataDir);
  // The clock runs with the simulated real time from the moment the run began, so time read by
  // the game moves with the frames rather than with how fast the machine plays them.
  auto& clock = world->AddSubsystem<engine::Clock>();
  clock.FollowWorld(*world, engine::Clock().UtcNowTicks());
  world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::FileAnalyticsSink>(dataDir));
  world->AddSubsystem<engine::PublisherSdk>(*world, options.sdkDelay);
  world->AddSubsystem<engine::AudioRecorder>();
  world->AddSubsystem<engine::Haptics>(*world);
  content->Install(*world);
  const std::string err = world->LoadSceneNow(0);
  if (!err.empty()) {
    errors.push_back(err);
    return false;
  }
  return true;
}
