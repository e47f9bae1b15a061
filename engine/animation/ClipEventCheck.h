#pragma once
#include <string>
#include <vector>

namespace engine {
class World;
// Content check: every timed event of every animator's controller in `world` must name an
// operation that some component on the animator's own object has, since that is where the
// event is sent. Appends one error per missing operation.
void CheckClipEvents(const World& world, const std::string& where, std::vector<std::string>& errors);
}  // namespace engine
