#include "app/Commands.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <set>

#include "app/EventLog.h"
#include "app/Player.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "game/level/ContentRules.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr long kFrameCap = 60L * 60 * 30;  // half an hour of play is more than any level takes

void PrintErrors(const std::vector<std::string>& errors) {
  for (const auto& e : errors) std::cerr << e << "\n";
}
}  // namespace

int RunHeadless(const Options& options) {
  EventLogFile events;
  if (!options.eventsPath.empty() && !events.Open(options.eventsPath)) {
    std::cerr << options.eventsPath << ": cannot create the event log\n";
    return 1;
  }
  Session session;
  std::vector<std::string> errors;
  if (!session.Open(options, errors, options.eventsPath.empty() ? nullptr : &events)) {
    PrintErrors(errors);
    return 1;
  }
  engine::World& world = *session.world;
  std::unique_ptr<Player> player;
  Player::Policy policy;
  if (Player::ParsePolicy(options.policy, policy))
    player = std::make_unique<Player>(policy, options.seed, options.levels, std::cout);
  std::set<int> seen{world.ActiveSceneIndex()};
  long framesSinceAllSeen = -1;
  const long limit = options.frames >= 0 ? options.frames : kFrameCap;
  long frame = 0;
  for (; frame < limit && !world.quitRequested(); ++frame) {
    world.Step(kFrame);
    if (!world.lastLoadError().empty()) {
      std::cerr << world.lastLoadError() << "\n";
      world.Quit();
      return 1;
    }
    if (player) {
      player->Tick(world);
      if (player->done()) break;
      continue;
    }
    seen.insert(world.ActiveSceneIndex());
    // With no frame count, a run without a player ends a second after every scene was shown.
    if (options.frames < 0 && static_cast<int>(seen.size()) >= world.SceneCount()) {
      if (framesSinceAllSeen < 0) framesSinceAllSeen = 0;
      if (++framesSinceAllSeen > 60) break;
    }
  }
  world.Quit();
  if (!options.eventsPath.empty() && !events.Close()) {
    std::cerr << options.eventsPath << ": cannot write the event log\n";
    return 1;
  }
  if (!player) {
    std::cout << "ran " << frame << " frames; scene " << world.ActiveSceneIndex() << " showing\n";
    return 0;
  }
  // A level that never ends is a fault of the content or the game, not a finished run.
  if (options.levels > 0 && !player->done() && options.frames < 0) {
    std::cerr << "freezeframe run: stopped after " << frame << " frames before " << options.levels
              << " level(s) ended\n";
    return 1;
  }
  return 0;
}

int CheckContent(const Options& options) {
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  const std::string dir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
  const std::vector<std::string> errors = ValidateContent(dir, types);
  PrintErrors(errors);
  if (!errors.empty()) {
    std::cerr << errors.size() << " content error(s) in " << dir << "\n";
    return 1;
  }
  std::cout << "content ok: " << dir << "\n";
  return 0;
}

int PrintSchema(const Options&) {
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  std::cout << engine::Schema(types) << "\n";
  return 0;
}

#ifndef FF_WINDOW
int PlayWindow(const Options&) {
  std::cerr << "this build has no window; use 'freezeframe run'\n";
  return 1;
}
#endif
