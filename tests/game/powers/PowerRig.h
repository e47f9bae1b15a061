// A small level for the power tests: a level director, a hero with a normal model (its
// fists and a PowerInstancer), the power templates, and characters built by each test. The
// characters carry `Victim`, which counts the operations the powers call on them by name.
#pragma once
#include <gtest/gtest.h>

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
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/Haptics.h"
#include "engine/services/LineRenderer.h"
#include "engine/services/MeshRenderer.h"
#include "game/GameTypes.h"
#include "game/characters/EnemyController.h"
#include "game/core/LevelLinks.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerInstancer.h"
#include "game/level/Gameplay.h"
#include "game/powers/GrapController.h"
#include "game/powers/HammerController.h"
#include "game/powers/HeadExplosive.h"
#include "game/powers/LaserController.h"
#include "game/powers/Lifetime.h"
#include "game/powers/PunchController.h"
#include "game/powers/ShieldController.h"
#include "game/powers/SuperPunchController.h"

namespace powertest {

using namespace engine;

inline constexpr float kFrame = 1.0f / 60.0f;

// Stands in for an enemy's or a hostage's controller: counts what reaches it by name.
struct Victim : Behaviour {
  static void Describe(TypeBuilder<Victim>& t) {
    t.Op("Dead", &Victim::Dead).Op("ConfusedTarget", &Victim::ConfusedTarget);
  }
  int deaths = 0;
  int confused = 0;
  void Dead() { ++deaths; }
  void ConfusedTarget() { ++confused; }
};

inline TypeRegistry& Registry() {
  static TypeRegistry types = [] {
    TypeRegistry t;
    RegisterEngineTypes(t);
    RegisterGameTypes(t);
    t.Register<Victim>("Victim");
    return t;
  }();
  return types;
}

class PowerRig : public ::testing::Test {
 protected:
  PowerRig() {
    Links() = {};
    log::Clear();
    world = std::make_unique<World>(Registry());
    haptics = &world->AddSubsystem<Haptics>(*world);
    director = &world->CreateObject("Gameplay").AddComponent<Gameplay>();
    director->seconds = 1000;
  }
  ~PowerRig() override {
    world.reset();
    Links() = {};
  }

  SceneObject& Make(const std::string& name, Vec3 at, const std::string& tag = "Untagged",
                    SceneObject* parent = nullptr) {
    SceneObject& o = world->CreateObject(name, parent);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    return o;
  }
  // An enemy standing at `at` that never attacks: a root box tagged "Enemy" with its
  // controller, a head tagged "EnemyHead" and one ragdoll piece with a body.
  SceneObject& Enemy(const std::string& name, Vec3 at, const std::string& tag = "Enemy") {
    SceneObject& o = Make(name, at, tag);
    o.AddComponent<BoxCollider>().SetSize({1, 2, 1});
    o.AddComponent<Rigidbody>().SetIsKinematic(true);
    o.AddComponent<EnemyController>().type = EnemyType::Captor;
    SceneObject& head = Make(name + " head", at + Vec3{0, 0.8f, 0}, "EnemyHead", &o);
    head.AddComponent<SphereCollider>().SetRadius(0.3f);
    SceneObject& piece = Make(name + " spine", at, "Untagged", &o);
    piece.AddComponent<Rigidbody>().SetUseGravity(false);
    return o;
  }
  static Victim& victim(SceneObject& o) { return *o.GetComponent<Victim>(); }
  // Deaths of an enemy (0 or 1) or of a stand-in (each "Dead" counted).
  static int Deaths(SceneObject& o) {
    if (auto* e = o.GetComponent<EnemyController>()) return e->dead ? 1 : 0;
    return o.GetComponent<Victim>()->deaths;
  }
  static bool Confused(SceneObject& o) { return o.GetComponent<EnemyController>()->confused; }
  static SceneObject& headOf(SceneObject& enemy) { return enemy.transform().GetChild(0)->gameObject(); }

  // A prop: a box with a body, kinematic until something frees it.
  SceneObject& Prop(const std::string& name, Vec3 at, const std::string& tag = "Props") {
    SceneObject& o = Make(name, at, tag);
    o.AddComponent<BoxCollider>();
    auto& body = o.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    return o;
  }

  // The hero at the origin facing +z, with its fists, head and a normal model.
  PlayerController& Hero() {
    SceneObject& root = Make("Hero", {0, 0, 0}, "Player");
    root.AddComponent<CapsuleCollider>();
    root.AddComponent<Rigidbody>().SetIsKinematic(true);
    hero = &root.AddComponent<PlayerController>();
    model = &Make("hero", {0, 0, 0}, "Untagged", &root);
    controller.states.clear();
    for (const char* s : {"idle", "Run", "hulkattacking"}) {
      AnimatorState st;
      st.name = s;
      st.length = 1;
      st.loop = true;
      controller.states.push_back(st);
    }
    controller.defaultState = "idle";
    model->AddComponent<Animator>().controller = &controller;
    instancer = &model->AddComponent<PowerInstancer>();
    hero->leftPunch = &Make("leftHand", {-0.5f, 1.2f, 0.4f}, "Untagged", model).transform();
    hero->rightPunch = &Make("rightHand", {0.5f, 1.2f, 0.4f}, "Untagged", model).transform();
    hero->head = &Make("head", {0, 1.8f, 0}, "Untagged", model);
    hero->hero = model;
    return *hero;
  }

  SceneObject& Template(const std::string& name) { return world->NewTemplate(name); }
  SceneObject& Boom() {
    if (!boom) boom = &Template("Boom");
    return *boom;
  }
  // A rocket punch: a kinematic trigger fist with a mesh and a solid knuckle for prop hits.
  SceneObject& PunchTemplate(bool solid = false) {
    SceneObject& t = Template("Punch");
    t.SetTag("Power");
    auto& c = t.AddComponent<SphereCollider>();
    c.SetRadius(0.3f);
    c.SetIsTrigger(true);
    auto& body = t.AddComponent<Rigidbody>();
    body.SetIsKinematic(!solid);
    body.SetUseGravity(false);
    auto& fist = t.AddComponent<PunchController>();
    fist.explotion = &Boom();
    SceneObject& mesh = world->CreateObject("fist", &t);
    mesh.AddComponent<MeshRenderer>();
    if (solid) mesh.AddComponent<SphereCollider>().SetRadius(0.3f);
    return t;
  }

  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) world->Step(kFrame);
  }
  // Steps until `seconds` of game time have passed since the rig began.
  void StepTo(double seconds) {
    while (world->time().time < seconds - 1e-9) world->Step(kFrame);
  }
  double now() const { return world->time().time; }
  std::vector<SceneObject*> Named(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (const auto& o : world->objects())
      if (o->alive() && o->name() == name) out.push_back(o.get());
    return out;
  }
  SceneObject* One(const std::string& name) const {
    auto all = Named(name);
    return all.empty() ? nullptr : all.front();
  }

  std::unique_ptr<World> world;
  Haptics* haptics = nullptr;
  Gameplay* director = nullptr;
  PlayerController* hero = nullptr;
  SceneObject* model = nullptr;
  PowerInstancer* instancer = nullptr;
  AnimatorController controller;
  SceneObject* boom = nullptr;
};

}  // namespace powertest
