/*
 * Checks that each stop of a level has the records it needs and that the director has enough
 * progress markers. CheckStops counts the live waypoints once for the whole scene, then hands that
 * number to CheckDirector for each live Gameplay. CheckDirector first sorts the director's records
 * by stop number, then walks the stops and reports what is lacking. Waypoints belong to no
 * particular director, so each director is held to the full count.
 */
#include "game/rules/StopRules.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/core/SceneContract.h"
#include "game/level/Gameplay.h"

namespace {

int TimeStopWaypoints(const engine::World& world) {
  int n = 0;
  for (const auto& o : world.objects())
    if (o->alive() && o->CompareTag(contract::tag::TimeStop)) ++n;
  return n;
}

void CheckDirector(const Gameplay& g, int waypoints, const engine::SceneSources& sources,
                   std::vector<std::string>& errors) {
  std::set<int> withOption3, withButton, withAny;
  std::map<int, int> right;  // records with correctChoise, by stop
  int highest = 0;
  for (const auto& ref : g.lstEventos) {
    const Eventos* rec = ref.get();
    if (!rec) continue;  // a null entry is reported with the other references
    // Starts from 0, so a director without records leaves the waypoint count to decide how many
    // stops there are.
    highest = std::max(highest, rec->idEvento);
    if (rec->idToma == Gameplay::kTimeoutOption) withOption3.insert(rec->idEvento);
    if (rec->ButtonType) withButton.insert(rec->idEvento);
    if (rec->correctChoise) ++right[rec->idEvento];
    withAny.insert(rec->idEvento);
  }
  const std::string where = sources.Where(g, "lstEventos");
  // With 3 waypoints and a record naming stop 5, stops 1 to 5 are checked, and stop 4 is reported
  // even if nothing mentions it.
  const int stops = std::max(highest, waypoints);
  // Stops count from 1; a record whose idEvento is 0 or less is gathered above but never looked at
  // here.
  for (int stop = 1; stop <= stops; ++stop) {
    if (!withOption3.count(stop))
      errors.push_back(where + ": stop " + std::to_string(stop) +
                       " has no record with idToma 3; expected one, since the time-out selects it");
    if (!withButton.count(stop))
      errors.push_back(where + ": stop " + std::to_string(stop) +
                       " has no record with ButtonType set; expected at least one option button");
    // One right answer: none leaves the level unwinnable, two make the stop a guess.
    const int n = right.count(stop) ? right[stop] : 0;
    if (n != 1 && withAny.count(stop))  // a stop without records is told above
      errors.push_back(where + ": stop " + std::to_string(stop) + " has " + std::to_string(n) +
                       " records with correctChoise set; expected exactly one right option");
  }
  // Spare markers pass: with 5 stops, a totalEvents of 6 is fine and 4 is reported.
  if (g.totalEvents < stops)
    errors.push_back(sources.Where(g, "totalEvents") + ": totalEvents is " + std::to_string(g.totalEvents) +
                     " but the level has " + std::to_string(stops) +
                     " stops; expected at least one progress marker per stop");
}

}  // namespace

void CheckStops(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const int waypoints = TimeStopWaypoints(world);
  bool anyDirector = false;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Gameplay* g : o->GetComponents<Gameplay>()) {
      anyDirector = true;
      CheckDirector(*g, waypoints, sources, errors);
    }
  }
  // CheckDirector never ran in this case, so the waypoints would otherwise go unmentioned. A scene
  // with neither waypoints nor a director passes without a message.
  if (!anyDirector && waypoints > 0)
    errors.push_back(sources.file() + ": " + std::to_string(waypoints) +
                     " \"TimeStop\" waypoints but no Gameplay; expected a level director to open them");
}
