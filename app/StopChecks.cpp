#include "app/StopChecks.h"

bool StopChecksReadTrace() { return false; }

namespace {
// A stop the right path meets twice, or never, shows its buttons another number of times than the
// records expect (its waypoint twice in the path, or missing from it).
void OpensOnce(const StopView& v, std::vector<std::string>& faults) {
  const std::string at = v.levelFile + ": stop " + std::to_string(v.stop) + ": ";
  if (v.openedAt.empty())
    faults.push_back(at + "never opened on the right answers' play; expected its TimeStop waypoint in the hero's path");
  else if (v.openedAt.size() > 1)
    faults.push_back(at + "opened " + std::to_string(v.openedAt.size()) +
                     " times on the right answers' play; expected once");
}
}  // namespace

void CheckStop(const StopView& view, std::vector<std::string>& faults) { OpensOnce(view, faults); }
