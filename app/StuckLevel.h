#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
}  // namespace engine

// What a level that never ends looks like from outside, for the designer who must find why:
// the level director's state (whether the level ever started, the last stop reached, its
// flags), the hero's (alive, held, where on his path, the animator state) and the time scale,
// one line each.
std::vector<std::string> DescribeStuckLevel(const engine::World& world);
