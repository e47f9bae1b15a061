#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Every hostage can be freed: the hero's run (his path, and the traversal routes that a record
// may send him along) passes closer to her than her saveDistance.
void CheckHostageReach(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors);
