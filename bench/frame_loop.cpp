// Frame-loop cost per behaviour, in crowds mostly idle and with deaths, and template copy cost.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
struct Empty : Behaviour {
  static void Describe(TypeBuilder<Empty>&) {}
  void Update() override {}
};
struct Linked : Behaviour {
  Ref<SceneObject> target;
  float speed = 1;
  static void Describe(TypeBuilder<Linked>& t) { t.Field("target", &Linked::target).Field("speed", &Linked::speed); }
};

void FrameLoop(benchmark::State& state) {
  TypeRegistry types;
  types.Register<Empty>("Empty");
  World world(types);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.CreateObject("o").AddComponent<Empty>();
  world.time().timeScale = 0;  // the Update loop alone, no physics steps
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A crowd where one behaviour in ten has a per-frame callback, as in a level: the frame should
// cost the ten per cent, not the crowd.
struct Idle : Behaviour {
  static void Describe(TypeBuilder<Idle>&) {}
};
void FrameLoopMostlyIdle(benchmark::State& state) {
  TypeRegistry types;
  types.Register<Empty>("Empty");
  types.Register<Idle>("Idle");
  World world(types);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject& o = world.CreateObject("o");
    if (i % 10 == 0) o.AddComponent<Empty>();
    else o.AddComponent<Idle>();
  }
  world.time().timeScale = 0;
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameLoopMostlyIdle)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// One object destroyed and one made every frame in a crowd of named, tagged objects: the cost
// of a death should not grow with the crowd.
void FrameWithADeath(benchmark::State& state) {
  TypeRegistry types;
  types.Register<Idle>("Idle");
  World world(types);
  const int n = static_cast<int>(state.range(0));
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < n; ++i) {
    SceneObject& o = world.CreateObject("o" + std::to_string(i));
    o.SetTag(i % 2 ? "Enemy" : "Props");
    o.AddComponent<Idle>();
    crowd.push_back(&o);
  }
  world.time().timeScale = 0;
  size_t next = 0;
  for (auto _ : state) {
    world.Destroy(*crowd[next]);
    world.Step(1.0f / 60);
    SceneObject& o = world.CreateObject("o" + std::to_string(next));
    o.SetTag(next % 2 ? "Enemy" : "Props");
    o.AddComponent<Idle>();
    crowd[next] = &o;
    next = (next + 1) % crowd.size();
  }
}
BENCHMARK(FrameWithADeath)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

void TemplateCopy(benchmark::State& state) {
  TypeRegistry types;
  types.Register<Linked>("Linked");
  World world(types);
  SceneObject& proto = world.NewTemplate("Proto");
  std::vector<SceneObject*> made{&proto};
  for (int i = 1; i < 20; ++i) {
    SceneObject& o = world.NewObject("part" + std::to_string(i), made[static_cast<size_t>(i - 1) / 2]);
    made.push_back(&o);
  }
  for (size_t i = 0; i < made.size(); ++i) {
    auto& l = static_cast<Linked&>(world.NewComponent(*made[i], *types.Find("Linked")));
    l.target = Ref<SceneObject>(made[(i + 7) % made.size()]);
  }
  for (auto _ : state) {
    SceneObject& copy = world.Instantiate(proto);
    benchmark::DoNotOptimize(&copy);
    state.PauseTiming();
    world.Destroy(copy);
    world.Step(0);
    state.ResumeTiming();
  }
}
BENCHMARK(TemplateCopy)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
