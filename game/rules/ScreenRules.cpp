/*
 * Checks that a level's win, lose and tutorial screens have what they need to work. One walk over
 * the live objects finds the first director and gathers the Rewards; the later checks start from
 * that director's references. A scene without a director is left unjudged.
 */
#include "game/rules/ScreenRules.h"

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/SceneContract.h"
#include "game/level/Gameplay.h"
#include "game/level/Rewards.h"
#include "game/level/WinPanel.h"

void CheckLevelScreens(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors) {
  const Gameplay* director = nullptr;
  std::vector<const Rewards*> rewards;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    if (!director) director = o->GetComponent<Gameplay>();
    for (const Rewards* r : o->GetComponents<Rewards>()) rewards.push_back(r);
  }
  if (!director) return;
  if (rewards.empty())
    errors.push_back(sources.Where(*director) +
                     ": the level has no Rewards; expected one, the win screen pays the level's money from it");
  // Starts at 1 because the first Rewards found is the accepted one; each further one gets its own
  // message.
  for (size_t k = 1; k < rewards.size(); ++k)
    errors.push_back(sources.Where(*rewards[k]) +
                     ": a second Rewards in the level; expected one, the win screen reads only the first");
  // Only a win screen that is set gets checked, and the WinPanel must sit on that object itself,
  // not on a child.
  if (director->win && !director->win->GetComponent<WinPanel>())
    errors.push_back(sources.Where(*director, "win") + ": the win screen '" + director->win->name() +
                     "' has no WinPanel; expected one to reveal the counts and pay the money");
  // The lose screen is left only by a click: without a bound button the player is stuck there.
  if (const engine::SceneObject* lose = director->lose.get()) {
    bool leaves = false;
    // One button with a non-empty onClick is enough. What the click calls is not examined here.
    for (const engine::Button* b : lose->GetComponentsInChildren<engine::Button>(true))
      leaves = leaves || !b->onClick.empty();
    if (!leaves)
      errors.push_back(sources.Where(*director, "lose") + ": no button on the lose screen '" + lose->name() +
                       "' has an onClick; expected one that calls Restart, the only way out after losing");
  }
  if (!director->tutorial) return;
  for (contract::Name name : {contract::object::Tutorial1, contract::object::Tutorial2}) {
    // The search does not stop at a match, so among live objects with the same name the last one
    // is judged.
    const engine::SceneObject* found = nullptr;
    for (const auto& o : world.objects())
      if (o->alive() && o->name() == name) found = o.get();
    if (!found)
      errors.push_back(sources.Where(*director, "tutorial") + ": a tutorial level needs an object named \"" +
                       std::string(name) + "\"; expected one in the scene");
    else if (!found->activeInHierarchy())
      errors.push_back(sources.Where(*found) + ": \"" + std::string(name) +
                       "\" is hidden at load; expected it shown, the director finds and hides it itself");
  }
}
