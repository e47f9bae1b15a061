#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// What a level scene must hold for its behaviours to meet and for the level to end:
// - every tag is one the registry knows (the scene contract's, the engine's "Untagged" and
//   "MainCamera");
// - a level director comes with one hero, whose target queue holds only objects tagged
//   "Enemy", "EnemyHead" or "Inocent" and whose waypoints lie within reach of the ground
//   (levels without a "Ground" object are not measured);
// - records that play the rope arm or the wings find a "GrapPoint" route (and, for the rope
//   arm, a "PoleaPoint" anchor);
// - the rewards count the enemies and hostages the scene places.
void CheckSceneParts(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
