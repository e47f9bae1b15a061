#pragma once
#include <string>
#include <vector>

namespace engine {
class Content;
class SceneSources;
class TypeRegistry;
class World;
}  // namespace engine

// Everything `freezeframe check` verifies, and what `run` and `play` verify before they start:
// every file through the loader, then the level rules over every scene. Each problem is one
// line "file: pointer: message"; none means the content is sound.
std::vector<std::string> ValidateContent(engine::Content& content);
// The same for the content folder `dir`, opening it first.
std::vector<std::string> ValidateContent(const std::string& dir, const engine::TypeRegistry& types);

// The level rules the content validator adds to the loader's own checks, run over one scene
// built (not awoken) in a scratch world: every time stop has an option 3 for the time-out, and
// each level director has at least as many progress markers (totalEvents) as stops. The
// stops of a level are the "TimeStop" waypoints of the scene and the stop numbers its records
// name, whichever reach further. One error line per broken rule, naming the scene file.
void CheckGameRules(engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
// For a scene built in code: places are named by object paths.
void CheckGameRules(engine::World& world, const std::string& sceneFile, std::vector<std::string>& errors);
