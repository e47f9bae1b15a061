/*
 * Tests a built scene against the level director's rules and collects each broken rule as one text
 * line instead of stopping at the first. The folder form of ValidateContent opens the content and
 * passes it to the other form, which hands CheckGameRules to the content check as a callback.
 * CheckGameRules runs the clip-event and character checks, gathers the waypoint count and the
 * hero's state names once, then holds each live director against both. All results go into one
 * shared error list that the steps only append to.
 */
#include "game/level/ContentRules.h"

#include <algorithm>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipEventCheck.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/core/SceneContract.h"
#include "game/level/CharacterRules.h"
#include "game/level/Gameplay.h"

namespace {

int TimeStopWaypoints(const engine::World& world) {
  int n = 0;
  for (const auto& o : world.objects())
    if (o->alive() && o->CompareTag(contract::tag::TimeStop)) ++n;
  return n;
}

void CheckDirector(const Gameplay& g, int waypoints, const std::string& where, std::vector<std::string>& errors) {
  std::set<int> withOption3;
  int highest = 0;
  for (size_t k = 0; k < g.lstEventos.size(); ++k) {
    const Eventos* rec = g.lstEventos[k].get();
    if (!rec) {
      errors.push_back(where + ": lstEventos[" + std::to_string(k) + "] is empty; expected an option record");
      continue;
    }
    // Such a record is reported but still takes part in the rest. It cannot lower the stop count,
    // because `highest` starts at 0.
    if (rec->idEvento < 1)
      errors.push_back(where + ": record '" + rec->assetName + "' has idEvento " + std::to_string(rec->idEvento) +
                       "; expected a stop number from 1");
    highest = std::max(highest, rec->idEvento);
    if (rec->idToma == Gameplay::kTimeoutOption) withOption3.insert(rec->idEvento);
  }
  // Records up to stop 2 and three waypoints make three stops. Stop 3 then lacks its option 3, and
  // a totalEvents of 2 is one marker short.
  const int stops = std::max(highest, waypoints);
  for (int stop = 1; stop <= stops; ++stop)
    if (!withOption3.count(stop))
      errors.push_back(where + ": stop " + std::to_string(stop) +
                       " has no record with idToma 3; expected one, since the time-out selects it");
  if (g.totalEvents < stops)
    errors.push_back(where + ": totalEvents is " + std::to_string(g.totalEvents) + " but the level has " +
                     std::to_string(stops) + " stops; expected at least one progress marker per stop");
}

// State names of every controller on the heroes (objects tagged "Player") and below them.
std::set<std::string> HeroStates(const engine::World& world, bool& anyHero) {
  std::set<std::string> names;
  for (const auto& o : world.objects()) {
    // A tagged object with a parent is skipped here; the animators below a hero are reached from
    // its root.
    if (!o->alive() || !o->CompareTag(contract::tag::Player) || o->transform().parent()) continue;
    // Set even when the hero has no controller. The state set is then empty, and each record that
    // plays a clip is reported.
    anyHero = true;
    for (const engine::Animator* a : o->GetComponentsInChildren<engine::Animator>(true))
      if (a->controller)
        for (const auto& state : a->controller->states) names.insert(state.name);
  }
  return names;
}

// A record whose clip has no state on the hero would play nothing at that stop; `nothing` is
// a state like any other. A record of no plays needs none.
void CheckClips(const Gameplay& g, const std::set<std::string>& states, const std::string& where,
                std::vector<std::string>& errors) {
  for (const auto& ref : g.lstEventos) {
    const Eventos* rec = ref.get();
    // Empty entries pass silently because CheckDirector has already reported them for the same
    // list.
    if (!rec || rec->instances <= 0) continue;
    const std::string state(StateName(rec->clipName));
    if (!states.count(state))
      errors.push_back(where + ": record '" + rec->assetName + "' plays \"" + state +
                       "\"; expected a state of that name on the hero's animation controllers");
  }
}

}  // namespace

void CheckGameRules(engine::World& world, const std::string& sceneFile, std::vector<std::string>& errors) {
  CheckGameRules(world, engine::SceneSources(sceneFile), errors);
}

std::vector<std::string> ValidateContent(engine::Content& content) {
  return content.Check([](engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
    CheckGameRules(world, sources, errors);
  });
}

std::vector<std::string> ValidateContent(const std::string& dir, const engine::TypeRegistry& types) {
  std::vector<std::string> errors;
  // When opening fails, the errors it gathered are the whole result. Otherwise they come first and
  // those of the check follow.
  auto content = engine::Content::Open(dir, types, errors);
  if (!content) return errors;
  for (auto& e : ValidateContent(*content)) errors.push_back(e);
  return errors;
}

void CheckGameRules(engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const std::string& sceneFile = sources.file();
  engine::CheckClipEvents(world, sceneFile, errors);
  CheckCharacterBodies(world, sources, errors);
  const int waypoints = TimeStopWaypoints(world);
  bool anyHero = false;
  const std::set<std::string> heroStates = HeroStates(world, anyHero);
  bool anyDirector = false;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Gameplay* g : o->GetComponents<Gameplay>()) {
      anyDirector = true;
      const std::string where = sceneFile + ": Gameplay on '" + o->name() + "'";
      CheckDirector(*g, waypoints, where, errors);
      // Without a hero the name set is empty for lack of anything to compare with, so the clip
      // rule is left out rather than failing each record.
      if (anyHero) CheckClips(*g, heroStates, where, errors);
    }
  }
  // A scene with neither director nor waypoints passes, so scenes that are not levels need no
  // Gameplay.
  if (!anyDirector && waypoints > 0)
    errors.push_back(sceneFile + ": " + std::to_string(waypoints) +
                     " \"TimeStop\" waypoints but no Gameplay; expected a level director to open them");
}
