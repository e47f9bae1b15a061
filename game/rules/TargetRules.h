#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// A record whose clip fires a power that takes its aim from the hero's target queue (enemies)
// needs a queue with someone in it; with none the power is not made or flies off unaimed. And
// the right answers, taken stop by stop, must not take more entries than the queue holds.
void CheckPowerTargets(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors);
