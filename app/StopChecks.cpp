#include "app/StopChecks.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

std::string Canvas(const nlohmann::json& xy) {
  std::ostringstream out;
  out << "(" << static_cast<int>(xy[0].get<double>()) << ", " << static_cast<int>(xy[1].get<double>()) << ")";
  return out.str();
}

// The staging measure of the stop: each object its right answer acted on must be seen, inside
// the canvas's safe area, with no scenery in front of it.
void Framed(const StopView& v, std::vector<std::string>& faults) {
  if (v.stagingFile.empty()) return;
  const std::string at = v.levelFile + ": stop " + std::to_string(v.stop) + ": ";
  std::ifstream in(v.stagingFile);
  for (std::string text; std::getline(in, text);) {
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    if (line.is_discarded() || line.value("stop", 0) != v.stop || line.value("scene", "") != v.sceneName) continue;
    const nlohmann::json& area = line["area"];
    if (!area.is_array()) {
      faults.push_back(at + "no level HUD to frame its targets against");
      return;
    }
    std::ostringstream safe;
    safe << "x " << area[0].get<double>() << " to " << area[2].get<double>() << ", y " << area[1].get<double>()
         << " to " << area[3].get<double>();
    for (const nlohmann::json& s : line["actedOn"]) {
      const std::string who = "'" + s.value("name", "") + "'";
      if (!s.value("inFront", false))
        faults.push_back(at + who + " is behind the camera as the buttons appear; expected it in view");
      else if (!s.value("inSafeArea", false))
        faults.push_back(at + who + " is seen at " + Canvas(s["canvas"]) + " on the canvas as the buttons appear; " +
                         "expected it inside the safe area (" + safe.str() + ")");
      else if (!s.value("hiddenBy", "").empty())
        faults.push_back(at + who + " is hidden behind '" + s.value("hiddenBy", "") +
                         "' as the buttons appear; expected nothing in front of it");
    }
    return;
  }
}
}  // namespace

void CheckStop(const StopView& view, std::vector<std::string>& faults) {
  OpensOnce(view, faults);
  Framed(view, faults);
}
