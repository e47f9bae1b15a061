/*
 * Checks the characters of a built scene and appends one readable line per mistake to the caller's
 * list; the scene itself is only read. One rule walks the bodies below each hero and asks
 * Unreached why the ragdoll switch would miss them, the other looks for enemies and hostages
 * without an idle state. Both pass over dead objects.
 */
#include "game/rules/CharacterRules.h"

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/EnemyController.h"
#include "game/characters/InocentController.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"

namespace {

// From the authored flags: a scene built for checking has not been woken.
bool ActiveAtSetUp(const engine::SceneObject& o) {
  // One inactive ancestor is enough to make the object inactive, so the walk goes up to the root:
  // an active hand under an inactive arm counts as inactive.
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

// Why the hero's ragdoll switch never reaches this body; empty when it does.
std::string Unreached(const engine::SceneObject& piece) {
  // The first reason that applies is the one reported, so a body that is both inactive and without
  // a collider gets only this message.
  if (!ActiveAtSetUp(piece)) return "its object is inactive when the hero gathers his ragdoll";
  if (!piece.GetComponent<engine::Collider>())
    return "its object has no collider, so the ragdoll switch never reaches it";
  if (piece.CompareTag(contract::tag::Player))
    return "its object is tagged \"Player\", which the ragdoll switch leaves alone";
  return {};
}

}  // namespace

void CheckCharacterBodies(const engine::World& world, const engine::SceneSources& sources,
                          std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->GetComponent<PlayerController>()) continue;
    for (const engine::Rigidbody* body : o->GetComponentsInChildren<engine::Rigidbody>(true)) {
      const engine::SceneObject& piece = body->gameObject();
      // The root body is the hero himself, and a kinematic body does not fall, so neither can come
      // away from him.
      if (&piece == o.get() || body->isKinematic()) continue;
      const std::string why = Unreached(piece);
      if (why.empty()) continue;
      errors.push_back(sources.Where(*body) + ": moving body on '" + piece.name() + "' below the hero '" + o->name() +
                       "' is not one of his ragdoll pieces (" + why +
                       "); expected it kinematic, or no Rigidbody so its collider rides on the hero's own body");
    }
  }
}

void CheckIdleStates(const engine::World& world, const engine::SceneSources& sources,
                     std::vector<std::string>& errors) {
  // Shared by both kinds of character, which keep the field under the same name. Only an empty
  // name is caught here, not a misspelt state.
  auto check = [&](const engine::Component& c, const std::string& state, const char* who) {
    if (state.empty())
      errors.push_back(sources.Where(c, "defaultAnimation") + ": " + who + " '" + c.gameObject().name() +
                       "' has no defaultAnimation; expected the state it idles in");
  };
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const EnemyController* e : o->GetComponents<EnemyController>()) check(*e, e->defaultAnimation, "enemy");
    for (const InocentController* h : o->GetComponents<InocentController>()) check(*h, h->defaultAnimation, "hostage");
  }
}
