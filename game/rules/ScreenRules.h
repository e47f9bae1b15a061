#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// What a level needs for its screens to work:
// - one rewards holder, which the win screen pays from (without it the reveal stops before the
//   continue button appears);
// - a win screen that runs the reveal (a WinPanel on the director's `win`);
// - in a tutorial level, the objects "Tutorial 1" and "Tutorial 2", shown at load so the director
//   finds them.
void CheckLevelScreens(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors);
