#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}

// The level rules the content validator adds to the loader's own checks, run over one scene
// built (not awoken) in a scratch world: every time stop has an option 3 for the time-out, and
// each level director has at least as many progress markers (totalEvents) as stops. The
// stops of a level are the "TimeStop" waypoints of the scene and the stop numbers its records
// name, whichever reach further. One error line per broken rule, naming the scene file.
void CheckGameRules(engine::World& world, const std::string& sceneFile, std::vector<std::string>& errors);
