/*
 * Carries out the freezeframe commands and turns their outcome into an exit status: 0 for success,
 * 1 for a failure, 2 for a --scene the content does not have. The headless run steps a Session one
 * fixed frame at a time; after each step the trace, the staging log, the frame statistics and then
 * the Player look at the same world. Check, new-level and schema fill a TypeRegistry first,
 * because opening or validating content needs the registered types. Results go to stdout and
 * complaints to stderr, so the two can be told apart in a pipe.
 */
#include "app/Commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/ChildRun.h"
#include "app/ContentFolder.h"
#include "app/EventLog.h"
#include "app/NewLevel.h"
#include "app/Player.h"
#include "app/Session.h"
#include "app/StagingLog.h"
#include "app/StuckLevel.h"
#include "app/Trace.h"
#include "app/Verify.h"
#include "engine/core/Log.h"
#include "game/rules/ContentRules.h"

namespace {
// Game time moves by this fixed step whatever the wall clock does, so a headless run goes as fast
// as the machine allows.
constexpr float kFrame = 1.0f / 60.0f;
constexpr long kLevelFrameCap = 60L * 60 * 30;  // half an hour of play is more than any level takes

void PrintErrors(const std::vector<std::string>& errors) {
  for (const auto& e : errors) std::cerr << e << "\n";
}

// Frame times of one scene visit (engine, game and physics; a headless run draws nothing).
struct SceneFrames {
  // -1 means no scene was active; Print then writes nothing.
  int scene = -1;
  double load = 0;
  std::vector<double> frames;

  void Print(const engine::World& world) {
    if (scene < 0 || frames.empty()) return;
    // Sorting in place loses the order of the frames, which is fine because the list is emptied
    // once the line is printed.
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) {
      // Takes the nearest stored frame without interpolating: with 200 frames, 0.99 picks index
      // 198 and 0.5 picks index 100. The min keeps the index inside the list for a q close to 1.
      return frames[std::min(frames.size() - 1, static_cast<size_t>(q * frames.size()))];
    };
    char line[256];
    std::snprintf(line, sizeof line,
                  "stats scene %d %s frames %zu median %.3f ms p99 %.3f ms worst %.3f ms load %.3f ms\n", scene,
                  world.sceneNames()[static_cast<size_t>(scene)].c_str(), frames.size(), at(0.5) * 1e3, at(0.99) * 1e3,
                  frames.back() * 1e3, load * 1e3);
    std::cout << line;
    frames.clear();
  }
};
}  // namespace

// Tells a wrong --scene from a real failure to open. Without content the number cannot be judged,
// and a negative one means no scene was asked for, so both end in 1, as does a number within the
// build's list.
int SessionFailed(const Options& options, const Session& session, std::vector<std::string> errors) {
  const int scenes = session.content ? static_cast<int>(session.content->sceneNames().size()) : 0;
  if (options.scene < 0 || !session.content || options.scene < scenes) {
    PrintErrors(errors);
    return 1;
  }
  // The session said it in the content's terms; it is the command line that is wrong.
  std::erase_if(errors, [](const std::string& e) { return e.rfind("--scene ", 0) == 0; });
  PrintErrors(errors);
  const std::string build = session.content->dir() + "/build.json";
  // Scene 0 is not offered as a level: a build of 4 scenes says "from 1 to 3", and a build with
  // only scene 0 has none to offer.
  const std::string expected =
      scenes > 1 ? "expected a level scene from 1 to " + std::to_string(scenes - 1) + " (" + build + ")"
                 : build + " has no level scene";
  std::cerr << "freezeframe " << options.command << ": option --scene: " << expected << ", got '" << options.scene
            << "'\n'freezeframe " << options.command << " --help' lists the options\n";
  return 2;
}

int RunHeadless(const Options& options) {
  // The log files are declared before the session, so they are destroyed after it and its world
  // can still reach them while it goes down.
  EventLogFile events;
  if (!options.eventsPath.empty() && !events.Open(options.eventsPath)) {
    std::cerr << "freezeframe run: " << options.eventsPath << ": cannot create the event log\n";
    return 1;
  }
  TraceFile trace;
  if (!options.tracePath.empty() && !trace.Open(options.tracePath, options.traceEvery)) {
    std::cerr << "freezeframe run: " << options.tracePath << ": cannot create the trace\n";
    return 1;
  }
  StagingLog staging;
  if (!options.stagingPath.empty()) {
    if (!staging.Open(options.stagingPath)) {
      std::cerr << "freezeframe run: " << options.stagingPath << ": cannot create the staging file\n";
      return 1;
    }
    // The staging log is fed by the event log's observers, so it has to be registered before the
    // session opens and is given `events`.
    events.Observe([&staging](const engine::RunLog::Record& r) { staging.See(r); });
  }
  Session session;
  std::vector<std::string> errors;
  // A staging file alone also needs the run log. `events` then has no open file and only passes
  // the records on to its observer.
  const bool recorded = !options.eventsPath.empty() || !options.stagingPath.empty();
  if (!session.Open(options, errors, recorded ? &events : nullptr))
    return SessionFailed(options, session, std::move(errors));
  engine::World& world = *session.world;
  Player::Policy policy = Player::Policy::Correct;
  Player::ParsePolicy(options.policy, policy);
  // Zero or a negative count of levels plays one.
  const int levels = options.levels > 0 ? options.levels : 1;
  Player player(policy, options.seed, levels, std::cout);
  player.SetAnswers(options.answers);
  long frame = 0;
  long attemptStart = 0;
  // The count of loaded scenes tells one attempt from the next, even when the same scene is loaded
  // again and its index stays the same.
  int attempt = world.scenesLoaded();
  SceneFrames stats{world.ActiveSceneIndex(), world.lastLoadSeconds(), {}};
  int statsLoads = world.scenesLoaded();
  // A negative --frames sets no limit; the loop then ends through the player, a quit, a load error
  // or the stuck-level cap.
  for (; (options.frames < 0 || frame < options.frames) && !world.quitRequested(); ++frame) {
    const auto start = std::chrono::steady_clock::now();
    session.Step(kFrame);
    trace.Frame(world);
    staging.AfterFrame(world);
    if (options.stats) {
      // The time covers the step and also the trace and staging work after it, but not the
      // player's turn, so those two files add to the figures.
      double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (world.scenesLoaded() != statsLoads) {
        // The frame that loaded the next scene: its load is that scene's figure, the rest this one's.
        statsLoads = world.scenesLoaded();
        // A frame of 30 ms that spent 25 ms loading counts as 5 ms for the scene that ends here.
        // The two times are measured separately, so the max keeps a small mismatch from going
        // below zero.
        took = std::max(0.0, took - world.lastLoadSeconds());
        stats.frames.push_back(took);
        stats.Print(world);
        // Starts again with the new scene and its load time. This must follow Print, which still
        // needs the old index.
        stats = {world.ActiveSceneIndex(), world.lastLoadSeconds(), {}};
      } else {
        stats.frames.push_back(took);
      }
    }
    // The engine log has said what failed to load.
    if (!world.lastLoadError().empty()) {
      // Checked before the player's turn, so the player never acts on a scene that failed to load.
      world.Quit();
      return 1;
    }
    player.Tick(world);
    if (player.done()) break;
    if (world.scenesLoaded() != attempt) {
      attempt = world.scenesLoaded();
      // The cap counts from the latest load, so a long run of many levels does not trip it; one
      // attempt has to last 60 * 60 * 30 = 108000 frames.
      attemptStart = frame;
    }
    // A level that never ends is a fault of the content or the game, not a finished run.
    if (frame - attemptStart >= kLevelFrameCap) {
      const int scene = world.ActiveSceneIndex();
      const auto& names = world.sceneNames();
      // Dividing by 3600 frames a minute turns the 108000 frames into 30 minutes; the factor
      // matches kFrame and must change with it.
      std::cerr << "freezeframe run: stuck in scene " << scene << " for " << kLevelFrameCap / 3600
                << " minutes of play (" << kLevelFrameCap << " frames): "
                << (scene >= 0 && scene < static_cast<int>(names.size()) ? names[static_cast<size_t>(scene)]
                                                                         : std::string("its level"))
                << " neither ended nor moved on; " << player.levelsPlayed() << " of " << levels << " level(s) played\n";
      // The description reads the live world, so it comes before Quit.
      for (const std::string& line : DescribeStuckLevel(world)) std::cerr << "  " << line << "\n";
      staging.Close();
      world.Quit();
      events.Close();
      trace.Close();
      return 1;
    }
  }
  // The result is kept and reported further down, after the world has quit. The event log is
  // closed only after Quit, so records made during it still reach the file.
  const bool stagingWritten = staging.Close();
  world.Quit();
  // Inside the loop a scene's line is printed when the next one loads, so the last scene still has
  // its frames waiting here.
  if (options.stats) stats.Print(world);
  // Stopping early is only reported; the exit status stays 0 if the files were written.
  if (!player.done())
    std::cerr << "freezeframe run: stopped after " << frame << " frames (--frames); " << player.levelsPlayed() << " of "
              << levels << " level(s) played\n";
  if (!options.eventsPath.empty() && !events.Close()) {
    std::cerr << "freezeframe run: " << options.eventsPath << ": cannot write the event log\n";
    return 1;
  }
  if (!trace.Close()) {
    std::cerr << "freezeframe run: " << options.tracePath << ": cannot write the trace\n";
    return 1;
  }
  if (!options.stagingPath.empty() && !stagingWritten) {
    std::cerr << "freezeframe run: " << options.stagingPath << ": cannot write the staging file\n";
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

int VerifyContent(const Options& options) {
  VerifySetup setup;
  setup.contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
  setup.scene = options.scene;
  setup.jobs = options.jobs;
  // The levels are played by this same program, so without its path nothing can be verified.
  setup.program = OwnExecutable();
  if (setup.program.empty()) {
    std::cerr << "freezeframe verify: cannot find its own executable to play the levels with\n";
    return 1;
  }
  const VerifyReport report = VerifyLevels(setup);
  // Must come before the general error check: a bad scene also fills `errors`, but it is a
  // command-line mistake and returns 2 instead of 1. Its first entry holds the text of what was
  // expected.
  if (report.badScene) {
    std::cerr << "freezeframe verify: option --scene: " << report.errors.front() << ", got '" << options.scene
              << "'\n'freezeframe verify --help' lists the options\n";
    return 2;
  }
  if (!report.errors.empty()) {
    PrintErrors(report.errors);
    std::cerr << report.errors.size() << " content error(s) in " << setup.contentDir << "; nothing played\n";
    return 1;
  }
  size_t plays = 0;
  for (const VerifyLevel& level : report.levels) {
    std::cout << FormatLevel(level);
    // Only plays without a reason for being skipped count in the summary.
    for (const VerifyPlay& p : level.plays) plays += p.skipped.empty() ? 1 : 0;
  }
  PrintErrors(report.faults);
  char summary[160];
  std::snprintf(summary, sizeof summary, "%zu level(s), %zu play(s) in %.1f s", report.levels.size(), plays,
                report.wallSeconds);
  if (!report.faults.empty()) {
    std::cerr << report.faults.size() << " fault(s) in " << setup.contentDir << ": " << summary << "\n";
    return 1;
  }
  std::cout << "verify ok: " << summary << "\n";
  return 0;
}

int NewLevel(const Options& options) {
  NewLevelRequest request{options.contentDir.empty() ? DefaultContentDir() : options.contentDir, options.levelName,
                          options.fromScene};
  std::vector<std::string> written, errors;
  if (!WriteNewLevel(request, written, errors)) {
    for (const std::string& e : errors) std::cerr << "freezeframe new-level: " << e << "\n";
    return 1;
  }
  for (const std::string& w : written) std::cout << "wrote " << w << "\n";
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  std::vector<std::string> ignored;
  // The content is opened again because build.json has just changed. The new level was appended
  // last, so in a build that now lists 5 scenes it is scene 4.
  const auto content = engine::Content::Open(request.contentDir, types, ignored);
  const size_t scene = content ? content->sceneNames().size() - 1 : 0;
  // The suggested commands repeat --content only if it was given; otherwise they find the same
  // default folder. The quotes keep a path with spaces in one piece in the shell.
  const std::string in = options.contentDir.empty() ? "" : " --content '" + options.contentDir + "'";
  std::cout << "level scene " << scene << " of the build; try it with\n"
            << "  freezeframe check" << in << "\n"
            << "  freezeframe run --policy correct --scene " << scene << in << " --data-dir \"$(mktemp -d)\"\n"
            << "  freezeframe verify --scene " << scene << in << "\n";
  return 0;
}

int PrintSchema(const Options& options) {
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  // Without a target folder the engine's own schema goes to stdout and --content plays no part.
  if (options.jsonSchemaDir.empty()) {
    std::cout << engine::Schema(types) << "\n";
    return 0;
  }
  // With --content the schema offers that folder's templates, set keys, assets and scenes.
  std::unique_ptr<engine::Content> content;
  if (!options.contentDir.empty()) {
    std::vector<std::string> errors;
    content = engine::Content::Open(options.contentDir, types, errors);
    if (!content) {
      PrintErrors(errors);
      return 1;
    }
  }
  std::error_code ec;
  // A failure here does not stop the command yet. It shows when the first file cannot be written,
  // and `ec` then adds the reason to that message.
  std::filesystem::create_directories(options.jsonSchemaDir, ec);
  for (const auto& [name, text] : engine::JsonSchemas(types, content.get())) {
    const std::string path = options.jsonSchemaDir + "/" + name;
    std::ofstream out(path, std::ios::trunc);
    out << text << "\n";
    if (!out) {
      std::cerr << path << ": cannot write the schema" << (ec ? " (" + ec.message() + ")" : "") << "\n";
      return 1;
    }
  }
  return 0;
}

#ifndef FF_WINDOW
// Stands in when FF_WINDOW is not defined, so main can call PlayWindow in every build.
int PlayWindow(const Options&) {
  std::cerr << "this build has no window; use 'freezeframe run'\n";
  return 1;
}
#endif

#ifndef FF_EDITOR
int RunEditor(const Options&) {
  std::cerr << "this build has no level editor; 'freezeframe edit' comes with the desktop build\n";
  return 1;
}
#endif
