// Cost of one physics step through the engine against the same scene stepped by raw Bullet.
// Scene: N mixed dynamic bodies falling on a ground, N/10 kinematic movers, N/10 trigger
// volumes that meet dynamic bodies only (a collision layer apart from the movers); the engine
// dispatches contact events to a counting behaviour on every object, the raw loop walks the
// manifolds and counts new pairs.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kSteps = 600;
constexpr float kDt = 0.02f;

// Placement shared by both paths so they simulate the same scene.
struct Layout {
  explicit Layout(int n) : n(n), side(static_cast<int>(std::ceil(std::sqrt(n / 4.0)))) {}
  int n, side;
  float extent() const { return side * 1.6f; }
  Vec3 Dynamic(int i) const {
    const int layer = i / (side * side), cell = i % (side * side), row = cell / side;
    return {(cell % side) * 1.6f - extent() / 2, 1.0f + layer * 1.6f, row * 1.6f - extent() / 2};
  }
  int Shape(int i) const { return i % 3; }  // box, sphere, capsule
  int movers() const { return n / 10; }
  Vec3 Mover(int i, float t) const {
    const float z = (i + 0.5f) / movers() * extent() - extent() / 2;
    const float x = ((i * 7) % 11 / 11.0f - 0.5f) * extent() * 0.8f + 3 * std::sin(t * 2 + i);
    return {x, 0.5f, z};
  }
  int triggers() const { return n / 10; }
  Vec3 Trigger(int i) const {
    const int per = static_cast<int>(std::ceil(std::sqrt(triggers())));
    const float step = extent() / per;
    const int row = i / per;
    return {(i % per + 0.5f) * step - extent() / 2, 0.5f, (row + 0.5f) * step - extent() / 2};
  }
};

// Thread CPU seconds: on a shared machine wall time also counts the time others had the core.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long gEvents = 0;  // both sides of every pair hear it
constexpr int kMoverLayer = 1, kTriggerLayer = 2;

struct Counter : Behaviour {
  static void Describe(TypeBuilder<Counter>&) {}
  void OnCollisionEnter(const Collision&) override { ++gEvents; }
  void OnTriggerEnter(Collider&) override { ++gEvents; }
};

struct Mover : Behaviour {
  static void Describe(TypeBuilder<Mover>&) {}
  const Layout* layout = nullptr;
  int index = 0;
  void FixedUpdate() override {
    transform().SetPosition(layout->Mover(index, static_cast<float>(world().time().time)));
  }
};

// The busy scene built as the content loader does (fields set first, then the objects wake),
// stepped through the engine.
struct EngineScene {
  static TypeRegistry& Types() {
    static TypeRegistry* types = [] {
      auto* t = new TypeRegistry;
      RegisterPhysicsTypes(*t);
      t->Register<Counter>("Counter");
      t->Register<Mover>("Mover");
      return t;
    }();
    return *types;
  }

  explicit EngineScene(const Layout& layout) : layout(layout), world(std::make_unique<World>(Types())) {
    PhysicsWorld::Of(*world).SetLayersMeet(kMoverLayer, kTriggerLayer, false);
    auto make = [&](const char* name, Vec3 at) -> SceneObject& {
      SceneObject& o = world->NewObject(name);
      o.transform().SetPosition(at);
      return o;
    };
    SceneObject& ground = make("ground", {0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({layout.extent() * 10, 1, layout.extent() * 10});
    ground.AddComponent<Counter>();
    world->Awaken(ground);
    for (int i = 0; i < layout.n; ++i) {
      SceneObject& o = make("body", layout.Dynamic(i));
      if (layout.Shape(i) == 0) o.AddComponent<BoxCollider>();
      else if (layout.Shape(i) == 1) o.AddComponent<SphereCollider>();
      else {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.SetRadius(0.3f);
        c.SetHeight(1.2f);
      }
      o.AddComponent<Rigidbody>().SetAngularDrag(0);  // raw bodies are undamped too
      o.AddComponent<Counter>();
      world->Awaken(o);
    }
    for (int i = 0; i < layout.movers(); ++i) {
      SceneObject& o = make("mover", layout.Mover(i, 0));
      o.AddComponent<BoxCollider>().SetLayer(kMoverLayer);
      o.AddComponent<Rigidbody>().SetIsKinematic(true);
      o.AddComponent<Counter>();
      auto& m = o.AddComponent<Mover>();
      m.layout = &layout;
      m.index = i;
      world->Awaken(o);
    }
    for (int i = 0; i < layout.triggers(); ++i) {
      SceneObject& o = make("trigger", layout.Trigger(i));
      auto& c = o.AddComponent<BoxCollider>();
      c.SetSize({2, 1, 2});
      c.SetIsTrigger(true);
      c.SetLayer(kTriggerLayer);
      o.AddComponent<Counter>();
      world->Awaken(o);
    }
    gEvents = 0;
  }
  void Step() { world->Step(kDt); }
  long Entered() const { return gEvents / 2; }  // both sides of every pair hear it
  double MeanHeight() const {
    double height = 0;
    for (const auto& o : world->objects())
      if (o->name() == "body") height += o->transform().position().y;
    return height / layout.n;
  }

  const Layout& layout;
  std::unique_ptr<World> world;
};

// What one run of kSteps gave, summed over the runs of a benchmark.
struct Totals {
  double seconds = 0, cpu = 0, meanHeight = 0;
  long pairs = 0;
  void Report(benchmark::State& state, const char* suffix = "") const {
    const double runs = static_cast<double>(state.iterations());
    const std::string s = suffix;
    state.counters["us_per_step" + s] = seconds / runs / kSteps * 1e6;
    state.counters["cpu_us_per_step" + s] = cpu / runs / kSteps * 1e6;
    state.counters["new_pairs_per_run" + s] = static_cast<double>(pairs) / runs;
    state.counters["mean_height" + s] = meanHeight / runs;  // same scene, same settling
  }
};

// Times `steps` calls of `step` on this thread.
template <class F>
void Timed(Totals& t, F&& step) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  step();
  t.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu += CpuSeconds() - cpuStart;
}

// One side alone (EngineScene or RawScene), e.g. for a profile of it.
template <class Scene>
void Alone(benchmark::State& state) {
  const Layout layout(static_cast<int>(state.range(0)));
  Totals totals;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(layout);
    state.ResumeTiming();
    Timed(totals, [&] {
      for (int s = 0; s < kSteps; ++s) scene->Step();
    });
    state.PauseTiming();
    totals.pairs += scene->Entered();
    totals.meanHeight += scene->MeanHeight();
    scene.reset();
    state.ResumeTiming();
  }
  totals.Report(state);
}

// The same scene through Bullet directly, set up as a careful Bullet user would: the same
// pair filtering, kinematic movers that Bullet derives velocities for, static objects asleep.
// Objects are added in the order the engine builds them (bodies as made, statics at the first
// step) so both worlds run the same simulation.
struct RawScene {
  enum Group { kDynamic = 1, kMover = 2, kGround = 4, kTrigger = 8 };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> movers;
  std::vector<uint64_t> touching, now;
  const Layout& layout;
  int steps = 0;
  double time = 0;
  long pairs = 0;

  long Entered() const { return pairs; }
  explicit RawScene(const Layout& layout) : layout(layout) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    btCollisionShape* box = Keep(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
    btCollisionShape* sphere = Keep(new btSphereShape(0.5f));
    btCollisionShape* capsule = Keep(new btCapsuleShape(0.3f, 0.6f));
    for (int i = 0; i < layout.n; ++i)
      AddDynamic(layout.Shape(i) == 0 ? box : layout.Shape(i) == 1 ? sphere : capsule, layout.Dynamic(i));
    for (int i = 0; i < layout.movers(); ++i) AddMover(box, layout.Mover(i, 0));
  }
  ~RawScene() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionShape* Keep(btCollisionShape* s) {
    shapes.emplace_back(s);
    return s;
  }
  static btTransform At(Vec3 p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); }
  void AddDynamic(btCollisionShape* shape, Vec3 at) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(1, inertia);
    auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shape, inertia));
    body->setWorldTransform(At(at));
    body->setInterpolationWorldTransform(At(at));
    body->setUserIndex(static_cast<int>(objects.size()));
    objects.emplace_back(body);
    world.addRigidBody(body, kDynamic, kDynamic | kMover | kGround | kTrigger);
  }
  void AddMover(btCollisionShape* shape, Vec3 at) {
    auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape));
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    body->forceActivationState(DISABLE_DEACTIVATION);
    body->setWorldTransform(At(at));
    body->setInterpolationWorldTransform(At(at));  // kinematic velocity is taken from it
    body->setUserIndex(static_cast<int>(objects.size()));
    objects.emplace_back(body);
    world.addRigidBody(body, kMover, kDynamic);
    movers.push_back(body);
  }
  void AddStatic(btCollisionShape* shape, Vec3 at, bool trigger) {
    auto* o = new btCollisionObject();
    o->setCollisionShape(shape);
    o->setWorldTransform(At(at));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->setUserIndex(static_cast<int>(objects.size()));
    objects.emplace_back(o);
    if (trigger) world.addCollisionObject(o, kTrigger, kDynamic);
    else world.addCollisionObject(o, kGround, kDynamic);
  }
  void SleepStatics() {
    for (auto& o : objects)
      if (o->isStaticObject()) o->forceActivationState(ISLAND_SLEEPING);
  }
  void Step() {
    // This loop owns Bullet's process-wide hooks while it steps: the engine's, left installed by
    // an engine world of the same process, must not run (and cost) on the raw side.
    const auto started = gContactStartedCallback;
    const auto ended = gContactEndedCallback;
    const auto child = gCompoundChildShapePairCallback;
    const auto childChild = gCompoundCompoundChildShapePairCallback;
    gContactStartedCallback = nullptr;
    gContactEndedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    if (steps == 0) {  // the engine builds its statics at the first step
      AddStatic(Keep(new btBoxShape(btVector3(layout.extent() * 5, 0.5f, layout.extent() * 5))), {0, -0.5f, 0}, false);
      btCollisionShape* volume = Keep(new btBoxShape(btVector3(1, 0.5f, 1)));
      for (int i = 0; i < layout.triggers(); ++i) AddStatic(volume, layout.Trigger(i), true);
    } else if (steps == 1) {
      SleepStatics();
    }
    ++steps;
    time += kDt;
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->setWorldTransform(At(layout.Mover(static_cast<int>(i), static_cast<float>(time))));
    world.stepSimulation(kDt, 0);
    pairs += NewPairs();
    gContactStartedCallback = started;
    gContactEndedCallback = ended;
    gCompoundChildShapePairCallback = child;
    gCompoundCompoundChildShapePairCallback = childChild;
  }
  double MeanHeight() const {
    double height = 0;
    for (int i = 0; i < layout.n; ++i) height += objects[static_cast<size_t>(i)]->getWorldTransform().getOrigin().y();
    return height / layout.n;
  }
  // Counts collider pairs that started touching in the last step.
  long NewPairs() {
    now.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      float d = m->getContactPoint(0).getDistance();
      for (int j = 1; j < m->getNumContacts(); ++j) d = std::min(d, m->getContactPoint(j).getDistance());
      const auto a = static_cast<uint64_t>(m->getBody0()->getUserIndex());
      const auto b = static_cast<uint64_t>(m->getBody1()->getUserIndex());
      const uint64_t key = a < b ? (a << 32) | b : (b << 32) | a;
      const bool was = std::binary_search(touching.begin(), touching.end(), key);
      if (was || d <= 0) now.push_back(key);
    }
    std::sort(now.begin(), now.end());
    long fresh = 0;
    for (uint64_t k : now) fresh += !std::binary_search(touching.begin(), touching.end(), k);
    touching.swap(now);
    return fresh;
  }
};

// Both sides taking turns, a stretch of steps at a time, the first to go alternating, each
// timed on its own: whatever load the shared machine has at a moment falls on both sides
// alike, so the ratio holds still where separate runs drift by more than the gap measured.
// Stretches and not single steps: stepping two worlds in turn would leave each one's data
// cold in the caches at every step, which is neither side's real cost.
constexpr int kStretch = 100;
static_assert(kSteps % (2 * kStretch) == 0, "each side goes first equally often");

void Paired(benchmark::State& state) {
  const Layout layout(static_cast<int>(state.range(0)));
  Totals engine, raw;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<EngineScene>(layout);
    auto r = std::make_unique<RawScene>(layout);
    state.ResumeTiming();
    const auto stretch = [](auto& scene) {
      return [&scene] {
        for (int s = 0; s < kStretch; ++s) scene->Step();
      };
    };
    for (int s = 0; s < kSteps / kStretch; ++s) {
      if (s % 2 == 0) {
        Timed(engine, stretch(e));
        Timed(raw, stretch(r));
      } else {
        Timed(raw, stretch(r));
        Timed(engine, stretch(e));
      }
    }
    state.PauseTiming();
    engine.pairs += e->Entered();
    engine.meanHeight += e->MeanHeight();
    raw.pairs += r->Entered();
    raw.meanHeight += r->MeanHeight();
    e.reset();
    r.reset();
    state.ResumeTiming();
  }
  engine.Report(state, "_engine");
  raw.Report(state, "_raw");
  state.counters["cpu_ratio"] = engine.cpu / raw.cpu;
  state.counters["pairs_ratio"] = static_cast<double>(engine.pairs) / static_cast<double>(raw.pairs);
}

}  // namespace

// One run is 600 steps. The figure to quote is Paired's cpu_ratio (median of its repetitions):
// the engine's thread CPU time over raw Bullet's, stepped in turns at nearly the same machine
// moment. The separate benchmarks show each side alone, e.g. for a profile:
//   bench_physics_step --benchmark_filter='EngineStep/4000' --benchmark_repetitions=1
BENCHMARK(Paired)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Alone<EngineScene>)->Name("EngineStep")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Alone<RawScene>)->Name("RawBulletStep")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
