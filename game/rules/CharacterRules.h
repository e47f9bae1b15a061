#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Content rule for characters: every moving (non-kinematic) body below a hero's root must be
// one of the ragdoll pieces the hero gathers at set-up (on an object active at set-up, with a
// collider, not tagged "Player"); any other would fall or drift away from him the moment it is
// simulated. One error line per such body, placed by its source.
void CheckCharacterBodies(const engine::World& world, const engine::SceneSources& sources,
                          std::vector<std::string>& errors);

// Every enemy and hostage names the state it idles in: it is played before the first frame.
void CheckIdleStates(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
