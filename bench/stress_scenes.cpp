// Load and frame times of the crowded scenes tools/stress-scenes writes (N enemies, props and
// bricks, hostages, a barrel chain going off, bullets in flight), stepped headless for ten
// seconds of play with the services a run has. Goals at N = 1,000: <= 8 ms a frame, load
// <= 100 ms; four times the objects at most 4.5 times the frame time.
//   tools/stress-scenes /tmp/stress && build/bench/bench_stress_scenes /tmp/stress
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/Clock.h"
#include "engine/services/Haptics.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;

std::string gContent;
// The globals borrow objects that main owns. They stay valid because the benchmarks run inside
// main, before its registry and content go out of scope.
engine::TypeRegistry* gTypes = nullptr;
engine::Content* gLoaded = nullptr;

// Plays one scene in a fresh world and times every step separately, so the counters describe
// single frames. The framework's own time covers the whole iteration, with setup, load and
// teardown in it.
void Stress(benchmark::State& state, int scene) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "ff-bench-stress";
  std::vector<double> frames;
  double load = 0, objects = 0, errorLines = 0, explosions = 0, freed = 0, deaths = 0;
  std::string firstError;
  for (auto _ : state) {
    // Emptying the directory gives each run the same start, with no files left by an earlier
    // scene. It has to exist before the services below receive its path.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    auto world = std::make_unique<engine::World>(*gTypes, 1);
    world->runLog().SetKeep(false);
    // What the scene did, so a run that stood still shows as one.
    world->runLog().SetSink([&](const engine::RunLog::Record& r) {
      if (r.kind == "explode") ++explosions;
      else if (r.kind == "hostage" && r.Str("state") == "freed") ++freed;
      else if (r.kind == "death") ++deaths;
    });
    world->AddSubsystem<engine::KeyValueStore>(data.string());
    world->AddSubsystem<engine::Clock>().FollowWorld(*world, engine::Clock().UtcNowTicks());
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::FileAnalyticsSink>(data.string()));
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.5f);
    world->AddSubsystem<engine::AudioRecorder>();
    world->AddSubsystem<engine::Haptics>(*world);
    gLoaded->Install(*world);
    const std::string error = world->LoadSceneNow(scene);
    if (!error.empty()) {
      // Leaving here on a first failed load keeps frames empty, and the check after the loop then
      // returns before any counter is set.
      state.SkipWithError(error.c_str());
      break;
    }
    load = std::max(load, world->lastLoadSeconds());
    objects = static_cast<double>(world->objects().size());
    for (int f = 0; f < kFrames; ++f) {
      // Only Step lies between the two clock readings. Clearing the recorders and scanning the log
      // happen afterwards and stay out of the frame figures.
      const auto start = std::chrono::steady_clock::now();
      world->Step(kFrame);
      frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (auto* sounds = world->GetSubsystem<engine::AudioRecorder>()) sounds->Clear();
      if (auto* pulses = world->GetSubsystem<engine::Haptics>()) pulses->records.clear();
      // The log is read and then cleared after each frame, so a line is counted once.
      for (const auto& line : engine::log::Lines())
        if (line.level == engine::LogLevel::Error) {
          if (firstError.empty()) firstError = line.text;
          ++errorLines;
        }
      engine::log::Clear();
    }
    world.reset();
  }
  std::filesystem::remove_all(data);
  // The median, the mean and the worst frame below need at least one sample.
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  double sum = 0;
  for (double f : frames) sum += f;
  state.counters["objects"] = objects;
  state.counters["log_errors"] = errorLines;  // a scene that plays as content should: 0
  state.counters["explosions"] = explosions;
  state.counters["hostages_freed"] = freed;
  state.counters["deaths"] = deaths;
  if (!firstError.empty()) std::cerr << "first error: " << firstError << "\n";
  state.counters["mean_ms"] = sum / static_cast<double>(frames.size()) * 1e3;
  state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
  // With 600 sorted samples the index is 600 * 99 / 100 = 594, which leaves five slower frames
  // above it.
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)] * 1e3;
  state.counters["worst_ms"] = frames.back() * 1e3;
  state.counters["load_ms"] = load * 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the flags it recognises out of argv, so the content directory is argv[1] only
  // after this call.
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::cerr << "usage: bench_stress_scenes CONTENT_DIR (written by tools/stress-scenes)\n";
    return 1;
  }
  engine::log::SetEcho(false);
  gContent = argv[1];
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  gTypes = &types;
  std::vector<std::string> errors;
  auto content = engine::Content::Open(gContent, types, errors);
  if (!content) {
    for (const auto& e : errors) std::cerr << e << "\n";
    return 1;
  }
  gLoaded = content.get();
  const auto& scenes = content->sceneNames();
  for (size_t i = 0; i < scenes.size(); ++i) {
    // The index is captured by value because the benchmark runs after this loop has ended.
    const int scene = static_cast<int>(i);
    // One iteration is enough, since it already yields 600 frame samples.
    benchmark::RegisterBenchmark(scenes[i].c_str(), [scene](benchmark::State& s) { Stress(s, scene); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
