#include "game/level/ContentRules.h"

#include <algorithm>
#include <set>

#include "engine/animation/ClipEventCheck.h"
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

void CheckDirector(const Gameplay& g, int waypoints, const std::string& where, std::vector<std::string>& errors) {
  std::set<int> withOption3;
  int highest = 0;
  for (size_t k = 0; k < g.lstEventos.size(); ++k) {
    const Eventos* rec = g.lstEventos[k].get();
    if (!rec) {
      errors.push_back(where + ": lstEventos[" + std::to_string(k) + "] is empty; expected an option record");
      continue;
    }
    if (rec->idEvento < 1)
      errors.push_back(where + ": record '" + rec->assetName + "' has idEvento " + std::to_string(rec->idEvento) +
                       "; expected a stop number from 1");
    highest = std::max(highest, rec->idEvento);
    if (rec->idToma == Gameplay::kTimeoutOption) withOption3.insert(rec->idEvento);
  }
  const int stops = std::max(highest, waypoints);
  for (int stop = 1; stop <= stops; ++stop)
    if (!withOption3.count(stop))
      errors.push_back(where + ": stop " + std::to_string(stop) +
                       " has no record with idToma 3; expected one, since the time-out selects it");
  if (g.totalEvents < stops)
    errors.push_back(where + ": totalEvents is " + std::to_string(g.totalEvents) + " but the level has " +
                     std::to_string(stops) + " stops; expected at least one progress marker per stop");
}

}  // namespace

void CheckGameRules(engine::World& world, const std::string& sceneFile, std::vector<std::string>& errors) {
  engine::CheckClipEvents(world, sceneFile, errors);
  const int waypoints = TimeStopWaypoints(world);
  bool anyDirector = false;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Gameplay* g : o->GetComponents<Gameplay>()) {
      anyDirector = true;
      CheckDirector(*g, waypoints, sceneFile + ": Gameplay on '" + o->name() + "'", errors);
    }
  }
  if (!anyDirector && waypoints > 0)
    errors.push_back(sceneFile + ": " + std::to_string(waypoints) +
                     " \"TimeStop\" waypoints but no Gameplay; expected a level director to open them");
}
