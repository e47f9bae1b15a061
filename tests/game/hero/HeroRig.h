// A small level built in code around one hero: a level director without its HUD (a button
// container, a button template and the level label only), the hero with a normal and a hulk
// model, ragdoll pieces and a camera rig, and waypoints placed by each test.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/VirtualCameraRig.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/Eventos.h"
#include "game/core/LevelLinks.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerInstancer.h"
#include "game/level/Gameplay.h"

namespace herotest {

// Frame counts in the tests are sixtieths of a second: 30 frames are half a second, and at speed 6
// the hero covers 0.1 units in each.
inline constexpr float kFrame = 1.0f / 60.0f;

// Built on the first call and shared by every rig. An inline function's static is one object
// across all test files, so the types are registered once.
inline engine::TypeRegistry& Registry() {
  static engine::TypeRegistry types = [] {
    engine::TypeRegistry t;
    engine::RegisterEngineTypes(t);  // templates made in tests copy engine components too
    RegisterGameTypes(t);
    return t;
  }();
  return types;
}

// The defaults give an untagged clip of length 1 that plays once, with no follow-on state and no
// events; a caller names only what differs.
inline engine::AnimatorState State(std::string name, std::string tag = "", float length = 1, bool loop = false,
                                   std::string next = "", std::vector<engine::AnimationEvent> events = {}) {
  engine::AnimatorState s;
  s.name = std::move(name);
  s.tag = std::move(tag);
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  s.events = std::move(events);
  return s;
}

// Every state the runner and the option clips of these tests ask for, on one controller.
inline void FillHeroStates(engine::AnimatorController& c, bool jumpEvent) {
  using engine::AnimationEvent;
  // This assignment replaces the whole list, so the dances have to be appended after it. With
  // jumpEvent false the jump clip lacks IdPathIncrement, and a Jump waypoint then never lets the
  // hero past.
  c.states = {
      State("idle", "", 1, true),
      State("Run", "", 0.6f, true),
      State("h_run", "", 0.6f, true),
      State("jump", "jump", 1.0f, false, "Run",
            jumpEvent ? std::vector<AnimationEvent>{{0.4f, "IdPathIncrement", {}}} : std::vector<AnimationEvent>{}),
      State("land", "wait", 0.5f, false, "Run"),
      State("land 2", "wait", 0.5f, false, "Run"),
      State("pause", "wait", 1, true),
      State("hulkattacking", "hulkattack", 2),
      State("hulk", "hulk", 1.5f),
      State("laser", "", 2, false, "idle"),
      State("ropearm", "", 2, false, "idle"),
      State("wings", "", 2, false, "idle"),
      State("nothing", "", 1, false, "idle")};
  // Gives dance1 to dance7, the seven names the win test expects to collect.
  for (int k = 1; k <= 7; ++k) c.states.push_back(State("dance" + std::to_string(k), "", 2, true));
  c.defaultState = "idle";
}

struct HeroRig {
  // Clears the shared links first, so hooks a test installs must be set after the rig is built. No
  // frame is stepped here, which leaves tests free to change fields before set-up runs.
  explicit HeroRig(uint64_t seed = 1, bool jumpEvent = true) {
    Links() = {};
    engine::log::Clear();
    FillHeroStates(normalCtl, jumpEvent);
    FillHeroStates(hulkCtl, jumpEvent);
    world = std::make_unique<engine::World>(Registry(), seed);
    engine::World& w = *world;

    engine::SceneObject& d = w.CreateObject("Gameplay");
    director = &d.AddComponent<Gameplay>();
    director->btns = &w.CreateObject("btns");
    director->btnPrefab = &w.NewTemplate("OptionButton");
    director->level = &w.CreateObject("level").AddComponent<engine::Text>();
    director->seconds = 1000;  // no time-out unless a test asks

    engine::SceneObject& root = w.CreateObject("Hero");
    root.SetTag("Player");
    root.AddComponent<engine::CapsuleCollider>();
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    hero = &root.AddComponent<PlayerController>();
    normal = &w.CreateObject("hero", &root);
    normal->AddComponent<engine::Animator>().controller = &normalCtl;
    normal->AddComponent<PowerInstancer>();
    // The only collider below the normal model. With the root's capsule it makes the two ragdoll
    // entries the set-up test counts.
    piece = &w.CreateObject("spine", normal);
    piece->AddComponent<engine::BoxCollider>();
    piece->AddComponent<engine::Rigidbody>();
    hulkModel = &w.CreateObject("hulk", &root);
    hulkModel->AddComponent<engine::Animator>().controller = &hulkCtl;
    hulkModel->AddComponent<PowerInstancer>();
    // Switched off before the first step, so set-up finds the normal model's animator and skips
    // this model's colliders.
    hulkModel->SetActive(false);
    head = &w.CreateObject("headHulk", hulkModel);
    head->transform().SetLocalPosition({0, 2, 0});

    hero->hero = normal;
    hero->hulk = hulkModel;
    hero->headHulk = &head->transform();
    hero->speed = 6;
    hulkFX = &w.NewTemplate("HulkFX");
    hero->hulkFX = hulkFX;
    engine::SceneObject& cam = w.CreateObject("Vcam");
    vcam = &cam.AddComponent<engine::VirtualCameraRig>();
    vcam->follow = &root;
    hero->vcam = vcam;
  }
  // The world goes first, while the records and controllers it points to still exist. Clearing the
  // links then keeps one test's hooks out of the next.
  ~HeroRig() {
    world.reset();
    Links() = {};
  }

  // A waypoint added to the end of the hero's path.
  engine::SceneObject& Waypoint(const std::string& tag, engine::Vec3 at) {
    // The path size is read before the append, so the first "Path" waypoint is named Path0.
    engine::SceneObject& o = world->CreateObject(tag + std::to_string(hero->path.size()));
    o.SetTag(tag);
    o.transform().SetPosition(at);
    hero->path.emplace_back(&o.transform());
    return o;
  }
  // A record of stop `stop` listed on the director.
  Eventos& Record(int stop, int toma, ClipName clip, bool buttonType = true) {
    // The rig owns the record and the director only refers to it. Each record has its own heap
    // block, so the returned reference survives growth of the vector.
    auto r = std::make_unique<Eventos>();
    r->idEvento = stop;
    r->idToma = toma;
    r->clipName = clip;
    r->ButtonType = buttonType;
    r->instances = 1;
    records.push_back(std::move(r));
    director->lstEventos.emplace_back(records.back().get());
    return *records.back();
  }

  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) world->Step(kFrame);
  }
  // Steps until `done` holds; false when `maxFrames` pass first.
  template <class F>
  bool StepUntil(F done, int maxFrames = 60 * 60) {
    // The condition is tested before each step and once after the last: one that already holds
    // costs no frame, and one met on the final frame still counts.
    for (int f = 0; f < maxFrames; ++f) {
      if (done()) return true;
      world->Step(kFrame);
    }
    return done();
  }
  // The start flag goes up only after the set-up frame, so the hero has not moved when this
  // returns.
  void Begin() {
    Step();  // set-up of every behaviour
    director->startGame = true;
  }
  // Looked up on each call because a switch to hulk form points the hero at the other model's
  // animator. Don't keep the reference across a switch.
  engine::Animator& anim() const { return *hero->anim; }
  engine::Vec3 position() const { return hero->transform().position(); }
  double now() const { return world->time().time; }

  // Declared ahead of the world because the animators keep the addresses of these two controllers.
  engine::AnimatorController normalCtl, hulkCtl;
  std::unique_ptr<engine::World> world;
  std::vector<std::unique_ptr<Eventos>> records;
  // These pointers do not own anything; the objects belong to the world and go with it.
  Gameplay* director = nullptr;
  PlayerController* hero = nullptr;
  engine::SceneObject* normal = nullptr;
  engine::SceneObject* hulkModel = nullptr;
  engine::SceneObject* piece = nullptr;
  engine::SceneObject* head = nullptr;
  engine::SceneObject* hulkFX = nullptr;
  engine::VirtualCameraRig* vcam = nullptr;
};

}  // namespace herotest
