// Props placed beside the hero and hostages of a HostageWorld, and the power objects that hit them.
#pragma once
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "game/props/BricksController.h"
#include "game/props/ContainerController.h"
#include "game/props/DeadPropTrigger.h"
#include "game/props/Demolish.h"
#include "game/props/PropController.h"
#include "tests/game/characters/HostageKit.h"

namespace proptest {

// Adds prop builders and ready-made contacts to the hostage world. Objects are created in `world`,
// and the references handed out stay valid only while the object lives, so hold a Ref across Steps
// that may destroy it.
struct PropWorld : hostagetest::HostageWorld {
  explicit PropWorld(uint64_t seed = 1) : HostageWorld(seed) {
    blastFX = &world->NewTemplate("BlastFX");
    dustFX = &world->NewTemplate("DustFX");
  }

  // Kinematic by default, so a box stays put until the code under test frees its body.
  engine::SceneObject& Box(const std::string& name, engine::Vec3 at, const std::string& tag = "Untagged",
                           bool kinematic = true, engine::Vec3 size = {1, 1, 1}) {
    engine::SceneObject& o = world->CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(kinematic);
    return o;
  }
  PropController& Prop(const std::string& name, engine::Vec3 at, bool explosive, float seconds = 0) {
    engine::SceneObject& o = Box(name, at, "Props");
    auto& p = o.AddComponent<PropController>();
    // These fields are set after AddComponent returns, so nothing the component does while being
    // added sees them; they must be in place before the next Step.
    p.explosive = explosive;
    p.seconds = seconds;
    p.explosionFX = blastFX;
    return p;
  }
  // A kinematic trigger tagged "Power", like a flying power effect.
  engine::SceneObject& PowerTrigger(engine::Vec3 at, float radius = 0.5f) {
    engine::SceneObject& o = world->CreateObject("power");
    o.SetTag("Power");
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<engine::SphereCollider>();
    c.SetRadius(radius);
    c.SetIsTrigger(true);
    o.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    return o;
  }
  // A contact as a collision partner tagged `tag` would deliver it.
  engine::Collision Hit(const std::string& tag, engine::Vec3 point) {
    // Only the contact carries `point`; the partner itself is not moved there. The Collision holds
    // raw pointers to it, so use the result while the partner exists.
    engine::SceneObject& o = world->CreateObject("partner-" + tag);
    o.SetTag(tag);
    engine::Collision c;
    c.gameObject = &o;
    c.collider = &o.AddComponent<engine::SphereCollider>();
    c.contacts.push_back({point, {0, 1, 0}, 0});
    return c;
  }
  // One frame runs before the flag is set, so the objects have been through a Step when the level
  // starts. Effects of the start show only after the caller's next Step.
  void Start() {
    Step();
    director->startGame = true;
  }
  void StepFor(double seconds) {
    const double end = now() + seconds;
    // The small slack absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    StepUntil([&] { return now() >= end - 1e-9; }, 60 * 120);
  }

  // Both templates are made in the constructor; Prop() hands this one to each controller, and
  // tests count its copies by the name "BlastFX".
  engine::SceneObject* blastFX = nullptr;
  engine::SceneObject* dustFX = nullptr;
};

}  // namespace proptest
