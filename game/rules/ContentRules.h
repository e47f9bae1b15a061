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
// every file through the loader, then the level rules over every scene, then the build list
// (the boot scene first, levels after it) and the roots of the resources loaded by name. Each problem is one line
// "file:line:column: pointer: message" (engine::WithPositions); none means the content is sound.
std::vector<std::string> ValidateContent(engine::Content& content);
// The same for the content folder `dir`, opening it first.
std::vector<std::string> ValidateContent(const std::string& dir, const engine::TypeRegistry& types);

// The level rules over one scene built (not awoken) in a scratch world: clip events reach their
// operations, stops can be resolved, played states exist, the scene's parts meet (StopRules,
// StateRules, SceneRules). With `content`, also the resources its behaviours load by name.
void CheckGameRules(engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors,
                    const engine::Content* content = nullptr);
// For a scene built in code: places are named by object paths.
void CheckGameRules(engine::World& world, const std::string& sceneFile, std::vector<std::string>& errors);
