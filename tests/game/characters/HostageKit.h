// A hostage built in code beside the hero of a HeroRig: bound idle, sign, rope, one thank-you
// and one death bubble, two ragdoll pieces (one with a collider below it), a release effect and
// the "Exclamations" bubble template.
#pragma once
#include <set>
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/characters/EmojiController.h"
#include "game/characters/InocentController.h"
#include "tests/game/hero/HeroRig.h"

namespace hostagetest {

// Extends the hero rig with what a hostage needs and builds hostages already wired to their
// controller. FillHostageStates supplies the animation states, the constructor adds the templates,
// and MakeHostage creates the object tree and hands back pointers to its parts. A test then moves
// the hero with PlaceHero, steps the world and reads those parts, or counts copies and log
// records. The world owns the objects, so a Hostage is only a view and can be copied freely while
// the world lives.
inline void FillHostageStates(engine::AnimatorController& c) {
  using herotest::State;
  c.states = {State("tied", "", 1, true),     State("yes", "", 1, true), State("run_2", "", 0.6f, true),
              State("reacting", "", 1, true), State("cry", "", 1, true), State("sad", "", 1, true),
              State("wave", "", 1, true)};
  for (int k = 1; k <= 7; ++k) c.states.push_back(herotest::State("dance" + std::to_string(k), "", 2, true));
  c.defaultState = "tied";
}

// The hero rig plus what hostages need: the bubble template and a release effect.
struct HostageWorld : herotest::HeroRig {
  // The base class has already made the world and the hero by the time this body runs.
  explicit HostageWorld(uint64_t seed = 1) : HeroRig(seed) {
    FillHostageStates(controller);
    engine::World& w = *world;
    exclamations = &w.NewTemplate("Exclamations");
    exclamations->AddComponent<EmojiController>();
    freeFX = &w.NewTemplate("FreeFX");
    // Captures `this`, so the kit must stay where it was built.
    w.SetTemplateSource([this](std::string_view name) -> engine::SceneObject* {
      return name == "Exclamations" ? exclamations : nullptr;
    });
  }

  struct Hostage {
    InocentController* c = nullptr;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* sign = nullptr;
    engine::SceneObject* rope = nullptr;
    engine::SceneObject* thanks = nullptr;
    engine::SceneObject* oops = nullptr;
    engine::SceneObject* spine = nullptr;
    engine::SceneObject* hand = nullptr;  // below the spine: not a direct child
    // The kit does not fill in `anim` itself; tests step once before they use it.
    engine::Animator* anim() const { return c->anim.get(); }
    engine::Vec3 position() const { return root->transform().position(); }
  };

  Hostage MakeHostage(engine::Vec3 at, float saveDistance = 3, float speed = 5, const std::string& name = "Hostage") {
    engine::World& w = *world;
    Hostage h;
    h.root = &w.CreateObject(name);
    h.root->SetTag("Inocent");
    h.root->transform().SetPosition(at);
    h.root->transform().SetRotation(engine::LookRotation({0, 0, -1}));  // facing the hero's start
    h.root->AddComponent<engine::CapsuleCollider>().SetCenter({0, 1, 0});
    h.root->AddComponent<engine::Animator>().controller = &controller;
    h.sign = &w.CreateObject("helpme", h.root);
    h.rope = &w.CreateObject("rope", h.root);
    // Local offset: she faces -z, so 0.3 ahead of her is 0.3 lower in world z.
    h.rope->transform().SetLocalPosition({0, 1, 0.3f});
    h.thanks = &w.CreateObject("thanks", h.root);
    // Hidden at first, so that finding it active shows the controller brought it up.
    h.thanks->SetActive(false);
    h.oops = &w.CreateObject("oops", h.root);
    h.oops->SetActive(false);
    h.spine = &w.CreateObject("spine", h.root);
    h.spine->transform().SetLocalPosition({0, 1, 0});
    h.spine->AddComponent<engine::BoxCollider>();
    h.spine->AddComponent<engine::Rigidbody>();
    // One level deeper than the spine, to tell pieces the set-up switches off from those it leaves
    // alone.
    h.hand = &w.CreateObject("hand", h.spine);
    h.hand->AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    h.hand->AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    h.c = &h.root->AddComponent<InocentController>();
    h.c->defaultAnimation = "wave";
    h.c->helpme = h.sign;
    h.c->rope = h.rope;
    h.c->feedFX = freeFX;
    // One entry in each list, so a test knows which bubble will appear whichever way one is
    // picked.
    h.c->lstGratitude = {h.thanks};
    h.c->lstDead = {h.oops};
    h.c->hero = &hero->transform();
    h.c->saveDistance = saveDistance;
    h.c->speed = speed;
    return h;
  }

  // Live copies made from a template, found by name.
  int Copies(const std::string& name) const {
    // Names must match exactly. Objects already marked destroyed are left out, so a copy stops
    // counting as soon as it is removed.
    int n = 0;
    for (const auto& o : world->objects())
      if (o->alive() && !o->destroyed() && o->name() == name) ++n;
    return n;
  }
  // With an empty key each record of the kind counts and `value` is ignored.
  int Records(std::string_view kind, std::string_view key = {}, std::string_view value = {}) const {
    int n = 0;
    for (const auto& r : world->runLog().records())
      if (r.kind == kind && (key.empty() || r.Str(key) == value)) ++n;
    return n;
  }
  // A jump, not a walk: hostages react to the new distance in the next step.
  void PlaceHero(engine::Vec3 at) { hero->transform().SetPosition(at); }

  engine::AnimatorController controller;
  engine::SceneObject* exclamations = nullptr;
  engine::SceneObject* freeFX = nullptr;
};

}  // namespace hostagetest
