// Cost of the tween phase with many tweens running at once.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {
// A mix of the kinds the game uses, all long enough to stay running for the whole measurement.
void TweenUpdate(benchmark::State& state) {
  TypeRegistry types;
  World world(types);
  Tweens& tweens = Tweens::Of(world);
  const int n = static_cast<int>(state.range(0));
  const Ease eases[] = {Ease::Linear, Ease::OutBack, Ease::InOutSine, Ease::OutElastic, Ease::OutBounce};
  float sink = 0;
  std::vector<SceneObject*> objects;
  for (int i = 0; i < n / 4; ++i) objects.push_back(&world.CreateObject("o"));
  for (int i = 0; i < n; ++i) {
    SceneObject& o = *objects[static_cast<size_t>(i) % objects.size()];
    const Ease e = eases[i % 5];
    constexpr float kLong = 1e6f;
    switch (i % 3) {
      case 0: tweens.Value(o, 0, 1, kLong, [&sink](float v) { sink += v; }).SetEase(e); break;
      case 1: tweens.Scale(o, Vec3(2), kLong).SetEase(e); break;
      default: tweens.LocalX(o, 10, kLong).SetEase(e).SetDelay(0.01f); break;
    }
  }
  world.time().timeScale = 1;
  for (auto _ : state) world.Step(1.0f / 60);
  benchmark::DoNotOptimize(sink);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(TweenUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
