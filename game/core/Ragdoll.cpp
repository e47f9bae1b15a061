/*
 * Collects a character's colliders, switches the limbs between animated and falling, and reports
 * deaths.
 */
#include "game/core/Ragdoll.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelLinks.h"

using namespace engine;

std::vector<Ref<Collider>> GatherRagdoll(const SceneObject& model, SceneObject& root) {
  std::vector<Ref<Collider>> pieces;
  for (Collider* c : model.GetComponentsInChildren<Collider>()) pieces.emplace_back(c);
  // Pieces on the root itself are skipped, so no collider is paired with itself.
  for (const Ref<Collider>& piece : pieces)
    if (&piece->gameObject() != &root)
      for (Collider* own : root.GetComponents<Collider>()) IgnoreCollisions(*piece, *own);
  return pieces;
}

void SwitchRagdoll(const std::vector<Ref<Collider>>& ragdoll, const Transform& root, bool active) {
  for (const Ref<Collider>& c : ragdoll) {
    if (!c) return;
    // A deeper piece is only passed over, while a missing one ends the walk, so list order
    // matters.
    if (c->transform().parent() != &root) continue;
    c->SetEnabled(active);
    Rigidbody* body = c->gameObject().GetComponent<Rigidbody>();
    if (!body) return;
    body->SetUseGravity(active);
  }
}

void RecordDeath(SceneObject& who, std::string_view cause) {
  who.world().runLog().Add("death", {{"object", who.name()}, {"tag", who.tag()}, {"cause", cause}});
  // Comes after the log entry, which is written even without a director.
  Links().Hit(who, cause);
}
