/*
 * Clears the view around one screen by deactivating the buttons that are not in its subtree.
 */
#include "game/level/ScreenButtons.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace {
bool Within(const engine::SceneObject& o, const engine::SceneObject& root) {
  // The walk starts at the object itself, so a button placed on the screen's root counts as
  // inside.
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}
}  // namespace

void HideButtonsOutside(engine::World& world, const engine::SceneObject& screen) {
  for (engine::Button* b : world.FindComponents<engine::Button>()) {
    engine::SceneObject& o = b->gameObject();
    if (o.activeInHierarchy() && !Within(o, screen)) o.SetActive(false);
  }
}
