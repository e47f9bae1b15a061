#include "game/rules/StartRules.h"

#include <cstdio>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/core/SceneContract.h"
#include "game/level/Gameplay.h"

namespace {

// "0.5", "3", not "3.000000".
std::string Number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

// Walks the states an animator plays on its own from its default one; true when one of them
// calls StartGame within its length.
bool Starts(const engine::AnimatorController& c, const std::string& folder, const engine::SceneSources& sources,
            std::vector<std::string>& errors) {
  bool starts = false;
  std::set<int> seen;
  for (int s = c.DefaultStateIndex(); s >= 0 && seen.insert(s).second;) {
    const engine::AnimatorState& state = c.states[static_cast<size_t>(s)];
    // A state of no length passes on at once: the level's intro is skipped, or its events never come.
    if (!(state.length > 0))
      errors.push_back(sources.WhereAsset(folder, c.assetName, "/states/" + std::to_string(s) + "/length") +
                       ": state '" + state.name + "' of the level's start has length " + Number(state.length) +
                       "; expected a length above 0");
    for (const auto& e : state.events)
      starts = starts || (e.operation == contract::op::StartGame && e.time >= 0 && e.time <= state.length);
    if (state.loop || state.next.empty()) break;
    s = c.FindState(state.next);
  }
  return starts;
}

}  // namespace

void CheckLevelStart(const engine::World& world, const engine::SceneSources& sources,
                     std::vector<std::string>& errors) {
  const engine::TypeInfo* kind = world.types().Find<engine::AnimatorController>();
  const std::string folder = kind ? kind->assetFolder : "animations";
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Gameplay* g : o->GetComponents<Gameplay>()) {
      int starts = 0;
      for (const engine::Animator* a : o->GetComponents<engine::Animator>()) {
        const engine::AnimatorController* c = a->controller.get();
        if (!c || !Starts(*c, folder, sources, errors)) continue;
        // The template brings one; a second (an old habit of adding it on the placement) lays
        // out the progress bar twice.
        if (++starts == 2)
          errors.push_back(sources.Where(*a) + ": a second Animator starts the level director '" + o->name() +
                           "' (its LevelDirector template already carries the one with hero/levelStart); "
                           "expected one Animator that calls StartGame");
      }
      if (starts == 0) {
        // A director copied from a template gets what starts it there: say which file to mend.
        const std::string fields = sources.Where(*g, "btns");
        const std::string from = sources.InSceneFile(fields) ? "" : fields.substr(0, fields.find(": "));
        errors.push_back(sources.Where(*g) + ": nothing calls StartGame on the level director '" + o->name() +
                         "'; expected an Animator on it whose states, from the default one on, reach an event "
                         "calling StartGame within their length" +
                         (from.empty() ? "" : " (its template " + from + " is where the start animator belongs)"));
      }
    }
  }
}
