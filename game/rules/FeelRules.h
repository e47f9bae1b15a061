#pragma once
#include <string>
#include <vector>

namespace engine {
class Content;
}

// A hit-stop's frames must add up to whole frames of game time (scale times frames a whole
// number), or every frame after it falls between the frames a run without it has, and the
// level's game-second timings drift.
void CheckFeelSettings(engine::Content& content, std::vector<std::string>& errors);
