// Frame and load times of every campaign level (the build list of the content), each played
// headless by the right-answer player from its scene load to its end: engine, game and physics,
// nothing drawn. Goals: median <= 0.1 ms and worst <= 1 ms per frame, scene load <= 5 ms.
//   bench_level_frames [--benchmark_filter=level03]   (FF_CONTENT=dir for another content folder)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ContentFolder.h"
#include "app/Options.h"
#include "app/Player.h"
#include "app/Session.h"
#include "engine/core/Log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kFrameCap = 60L * 60 * 10;  // a level that has not ended in ten minutes of play is stuck

std::string ContentDir() {
  const char* dir = std::getenv("FF_CONTENT");
  return dir && *dir ? dir : DefaultContentDir();
}

struct LevelRun {
  std::vector<double> frames;  // seconds
  double load = 0;
  bool ok = false;
};

// Opens the boot scene pointed at `scene`, then times every frame of that level.
LevelRun PlayLevel(int scene, const std::filesystem::path& data) {
  LevelRun run;
  Options options;
  options.command = "run";
  options.contentDir = ContentDir();
  options.dataDir = data.string();
  options.scene = scene;
  Session session;
  std::vector<std::string> errors;
  if (!session.Open(options, errors)) {
    for (const auto& e : errors) std::cerr << e << "\n";
    return run;
  }
  engine::World& world = *session.world;
  std::ostringstream lines;
  Player player(Player::Policy::Correct, 1, 1, lines);
  for (long frame = 0; frame < kFrameCap && !player.done() && world.lastLoadError().empty(); ++frame) {
    const int loads = world.scenesLoaded();
    const auto start = std::chrono::steady_clock::now();
    session.Step(kFrame);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (world.scenesLoaded() != loads) {
      if (world.ActiveSceneIndex() == scene && run.load == 0) run.load = world.lastLoadSeconds();
      took -= world.lastLoadSeconds();
      if (world.ActiveSceneIndex() == scene) continue;  // the frame that loaded it belongs to the scene before
    }
    if (world.ActiveSceneIndex() == scene) run.frames.push_back(std::max(0.0, took));
    player.Tick(world);
  }
  world.Quit();
  run.ok = player.done() && !run.frames.empty();
  return run;
}

double At(const std::vector<double>& sorted, double q) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

void Level(benchmark::State& state, int scene) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("ff-bench-level-" + std::to_string(scene));
  std::vector<double> frames;
  double worstLoad = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    LevelRun run = PlayLevel(scene, data);
    if (!run.ok) {
      state.SkipWithError("the level did not play to its end");
      break;
    }
    frames.insert(frames.end(), run.frames.begin(), run.frames.end());
    worstLoad = std::max(worstLoad, run.load);
  }
  std::filesystem::remove_all(data);
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_us"] = At(frames, 0.5) * 1e6;
  state.counters["p99_us"] = At(frames, 0.99) * 1e6;
  state.counters["worst_us"] = frames.back() * 1e6;
  state.counters["load_us"] = worstLoad * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  engine::log::SetEcho(false);
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  std::vector<std::string> errors;
  const auto content = engine::Content::Open(ContentDir(), types, errors);
  if (!content) {
    for (const auto& e : errors) std::cerr << e << "\n";
    return 1;
  }
  const std::vector<std::string>& scenes = content->sceneNames();
  for (size_t i = 1; i < scenes.size(); ++i) {
    const int scene = static_cast<int>(i);
    benchmark::RegisterBenchmark(scenes[i].c_str(), [scene](benchmark::State& s) { Level(s, scene); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
