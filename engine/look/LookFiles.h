#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Reads content/look.json and content/animations/poses/ as the window does (ViewContent::Load),
// adding their errors, so a content check refuses what the window would.
void CheckLookFiles(const std::string& contentDir, std::vector<std::string>& errors);
// What a content folder holds that those files name, for the schema to offer.
struct LookNames {
  std::string contentDir;                // its poses files name the poses keys may start from
  std::vector<std::string> scenes;       // look.json's "scenes" keys
  std::vector<std::string> controllers;  // the poses files' "controllers" keys
};
// JSON Schemas of those files, by file name: "look.schema.json" and "poses.schema.json"; with
// `names`, keys and pose names outside them are flagged.
std::vector<std::pair<std::string, std::string>> LookSchemas(const LookNames* names = nullptr);

}  // namespace engine
