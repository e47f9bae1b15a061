#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Something starts every level: an animator on the director's object whose states, played from
// the default one on, reach an event calling StartGame, each of them lasting some time.
void CheckLevelStart(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
