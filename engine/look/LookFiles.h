#pragma once
#include <string>
#include <vector>

namespace engine {

// Reads content/look.json and content/animations/poses/ as the window does (ViewContent::Load),
// adding their errors, so a content check refuses what the window would.
void CheckLookFiles(const std::string& contentDir, std::vector<std::string>& errors);

}  // namespace engine
