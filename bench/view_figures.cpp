// What the window spends each frame before any GL call: finding the characters of a level
// scene, posing them from their animators and building their figures' parts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/view/Characters.h"
#include "engine/view/Renderer.h"
#include "game/GameTypes.h"
#include "game/view/GamePainters.h"

namespace {

void LevelFigures(benchmark::State& state) {
  engine::log::SetEcho(false);  // the level plays without its boot scene and says so
  engine::TypeRegistry types;
  engine::RegisterEngineTypes(types);
  RegisterGameTypes(types);
  std::vector<std::string> errors;
  const std::string dir = std::string(FF_SOURCE_DIR) + "/content";
  auto content = engine::Content::Open(dir, types, errors);
  const engine::ViewContent look = engine::ViewContent::Load(dir, errors);
  if (!content || !errors.empty()) {
    state.SkipWithError("content does not load");
    return;
  }
  engine::World world(types);
  content->Install(world);
  const int scene = static_cast<int>(state.range(0));
  if (!content->BuildScene(world, scene).empty()) {
    state.SkipWithError("scene does not build");
    return;
  }
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);  // the level under way
  const engine::PainterTable painters = GamePainters();
  size_t parts = 0, characters = 0;
  for (auto _ : state) {
    const auto found = engine::FindCharacters(world, look.poses, look.style, painters);
    characters = found.size();
    parts = 0;
    for (const auto& c : found) parts += engine::BuildFigure(c.root, c.pose, c.look).size();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(LevelFigures)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
