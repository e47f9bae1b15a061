#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Content rule for a level's rewards: the win screen pays for `totalEnemies` enemies and
// `totalInocents` hostages as authored, so those must be the numbers of enemies and hostages
// the level holds. One line per count that differs, placed at the field.
void CheckRewardCounts(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
