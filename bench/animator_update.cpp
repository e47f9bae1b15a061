// Animation phase cost: 1,000 animators on looping states with timed events.
#include <benchmark/benchmark.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct Receiver : Behaviour {
  int hits = 0;
  void Hit(int n) { hits += n; }
  static void Describe(TypeBuilder<Receiver>& t) { t.Op("Hit", &Receiver::Hit); }
};

constexpr int kAnimators = 1000;
constexpr float kFrame = 1.0f / 60;

// range(0): events per second of state time, spread evenly over a 1 s loop.
void AnimatorUpdate(benchmark::State& state) {
  TypeRegistry types;
  RegisterAnimationTypes(types);
  types.Register<Receiver>("Receiver");
  World world(types);
  AnimatorController controller;
  const int events = static_cast<int>(state.range(0));
  AnimatorState run;
  run.name = "Run";
  run.length = 1;
  run.loop = true;
  for (int e = 0; e < events; ++e) run.events.push_back({static_cast<float>(e) / events, "Hit", Arg(1)});
  controller.states = {run};
  if (!controller.Validate().empty()) state.SkipWithError("bad controller");

  std::vector<Receiver*> receivers;
  for (int i = 0; i < kAnimators; ++i) {
    SceneObject& o = world.CreateObject("model");
    receivers.push_back(&o.AddComponent<Receiver>());
    auto& a = o.AddComponent<Animator>();
    a.controller = &controller;
    a.Advance(static_cast<float>(i) * 0.000731f);  // spread the models over the loop
  }
  AnimationSystem& system = AnimationSystem::Of(world);
  world.time().deltaTime = kFrame;
  for (auto _ : state) system.Animate();

  long hits = 0;
  for (Receiver* r : receivers) hits += r->hits;
  state.counters["events_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  // Seconds per animator and frame (printed with an SI prefix: 30n is 30 ns).
  state.counters["time_per_animator"] = benchmark::Counter(static_cast<double>(state.iterations()) * kAnimators,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// 4 events a second (a typical clip) and 60 (one per frame, the worst a clip asks for).
BENCHMARK(AnimatorUpdate)->Arg(4)->Arg(60)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
