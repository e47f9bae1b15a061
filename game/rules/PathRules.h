#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// The hero's path can be run to its end: two waypoints at least, no waypoint twice in a row nor
// the hero himself, every "TimeStop" waypoint of the scene on it, and one on it for every stop
// the director's records name.
void CheckHeroPath(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
