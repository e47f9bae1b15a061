#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Every stop of a level can be resolved: each has a record with idToma 3 for the time-out and
// at least one option button, and the director has a progress marker (totalEvents) for each.
// The stops are the "TimeStop" waypoints of the scene and the stop numbers its records name,
// whichever reach further.
void CheckStops(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
