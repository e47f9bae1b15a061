#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Every animation state the level will ask for exists on the controllers that will play it:
// - each option record's clip on the hero's normal model (`nothing` and `hulk`, which a hero
//   in hulk form plays without changing back, on the hulk model too);
// - each state a behaviour declares it plays (TypeBuilder::Plays) on the animators it names;
// - each state named by a button binding to an operation that takes one (ArgIsState).
void CheckPlayedStates(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors);
