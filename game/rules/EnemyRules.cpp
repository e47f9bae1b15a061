/*
 * Checks the living enemies of a built scene and writes a line for each thing that would keep one
 * from playing its part. CheckEnemies builds a short-lived EnemyCheck around each EnemyController,
 * which looks in turn at the root object, the references its kind needs, and the moving bodies
 * below it. The steps do not depend on each other's results, so one enemy can collect several
 * lines.
 */
#include "game/rules/EnemyRules.h"

#include <algorithm>

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/EnemyController.h"
#include "game/core/SceneContract.h"
#include "game/powers/BulletController.h"

namespace {

bool ActiveAtSetUp(const engine::SceneObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (!t->gameObject().activeSelf()) return false;
  return true;
}

// Bundles what the steps need so they can be called without arguments. It holds references only,
// so it must not outlive the enemy, the sources or the error list.
struct EnemyCheck {
  const EnemyController& e;
  const engine::SceneSources& sources;
  std::vector<std::string>& errors;

  // Reports an unset reference but returns nothing, so a caller that goes on to use the reference
  // must test it itself, as the bullet case does.
  template <class T>
  void Need(const engine::Ref<T>& ref, const char* field, const char* why) {
    if (!ref) errors.push_back(sources.Where(e, field) + ": EnemyController " + field + " is not set; expected " + why);
  }

  void Root() {
    const engine::SceneObject& o = e.gameObject();
    const auto& tags = o.world().types().tags();
    // An empty tag list leaves nothing to compare with, so any tag then counts as known and a
    // wrong one is reported here.
    const bool known = tags.empty() || std::find(tags.begin(), tags.end(), o.tag()) != tags.end();
    if (!o.CompareTag(contract::tag::Enemy) && known) {  // an unknown tag is reported once on its own
      const std::string where = sources.Where(o, "tag");
      // The mistake may sit in the template rather than the scene; the wording follows the place
      // and names the object only for a line in the scene file.
      const std::string who =
          sources.InSceneFile(where) ? "enemy '" + o.name() + "' is tagged" : "its template tags the enemy";
      errors.push_back(where + ": " + who + " \"" + o.tag() +
                       "\"; expected \"Enemy\", the tag by which powers find and kill it");
    }
    if (!o.GetComponent<engine::Collider>())
      errors.push_back(sources.Where(o) + ": enemy '" + o.name() +
                       "' has no collider on its root; expected the one that powers touch and that dies with it");
  }

  void Kind() {
    switch (e.type) {
      case EnemyType::Attacker:
        Need(e.target, "target", "what the gunman shoots at");
        Need(e.firePoint, "firePoint", "the muzzle its bullet leaves from");
        Need(e.flash, "flash", "a muzzle-flash template (without it nothing is fired)");
        Need(e.bullet, "bullet", "a bullet template");
        if (e.bullet && !e.bullet->GetComponent<BulletController>())
          errors.push_back(sources.Where(e, "bullet") + ": EnemyController bullet '" + e.bullet->name() +
                           "' has no BulletController on its root; expected the behaviour that flies it");
        break;
      case EnemyType::Hulk:
        Need(e.normalEnemy, "normalEnemy", "the ordinary model, with its animator");
        Need(e.hulk, "hulk", "the hulk model, a hidden child");
        if (e.hulkAttacker) {
          Need(e.target, "target", "what the brute charges and smashes");
          Need(e.hulkParticle, "hulkParticle", "the ground-smash effect (without it the smash hurts nobody)");
        }
        break;
      case EnemyType::Captor:
      case EnemyType::Fearful: break;
    }
    if (e.runToPosition) Need(e.moveToPosition, "moveToPosition", "the spot it runs to");
    // The Hulk case above has asked for this model already; leaving that type out here avoids a
    // second line for the same gap.
    if (e.hulkMode && e.type != EnemyType::Hulk) Need(e.hulk, "hulk", "the model it changes into on arrival");
  }

  // A moving body the ragdoll switch never turns on or off: it is simulated from the start.
  void Bodies() {
    const engine::SceneObject& root = e.gameObject();
    for (const engine::Rigidbody* body : root.GetComponentsInChildren<engine::Rigidbody>(true)) {
      const engine::SceneObject& piece = body->gameObject();
      if (&piece == &root || body->isKinematic()) continue;
      std::string why;
      // The tests run in this order and the first match gives the reason. For a body two levels
      // down in an Attacker, the parent test reports it even if its object is also inactive. `why`
      // stays empty only for an active direct child with a collider.
      if (e.type == EnemyType::Hulk) why = "a hulk enemy gathers no ragdoll pieces below its root";
      else if (piece.transform().parent() != &root.transform())
        why = "only direct children of the root are ragdoll pieces";
      else if (!ActiveAtSetUp(piece)) why = "its object is inactive when the enemy gathers its ragdoll";
      else if (!piece.GetComponent<engine::Collider>())
        why = "its object has no collider, so the ragdoll switch never reaches it";
      if (why.empty()) continue;
      errors.push_back(sources.Where(*body) + ": moving body on '" + piece.name() + "' below the enemy '" +
                       root.name() + "' is not one of its ragdoll pieces (" + why + "); expected it kinematic or gone");
    }
  }
};

}  // namespace

void CheckEnemies(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const EnemyController* e : o->GetComponents<EnemyController>()) {
      EnemyCheck check{*e, sources, errors};
      check.Root();
      check.Kind();
      check.Bodies();
    }
  }
}
