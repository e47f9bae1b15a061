#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/EventLog.h"
#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"

// One game process: the registry of every type, the content, and the world with its services.
struct Session {
  engine::TypeRegistry types;
  std::unique_ptr<engine::Content> content;
  std::unique_ptr<engine::World> world;

  // Checks the content as `freezeframe check` does, opens the data folder and loads the boot
  // scene; false with the errors (file, place, what was expected) when anything is wrong.
  // A boot scene that fails to build, and a save another game is using, have already said why
  // through the engine log.
  // With `events`, every run-log record from the first scene on goes to that file.
  bool Open(const Options& options, std::vector<std::string>& errors, EventLogFile* events = nullptr);
  // One frame; with --scene, the boot scene opens that level instead of the saved one.
  void Step(float deltaSeconds);

 private:
  int startScene_ = -1;
  int scenesSeen_ = 0;
};

void RegisterAllTypes(engine::TypeRegistry& types);
