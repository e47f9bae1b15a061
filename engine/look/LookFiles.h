#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Reads content/look.json and content/animations/poses/ as the window does (ViewContent::Load),
// adding their errors, so a content check refuses what the window would.
void CheckLookFiles(const std::string& contentDir, std::vector<std::string>& errors);
// JSON Schemas of those files, by file name: "look.schema.json" and "poses.schema.json".
std::vector<std::pair<std::string, std::string>> LookSchemas();

}  // namespace engine
