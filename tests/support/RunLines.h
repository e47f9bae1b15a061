#pragma once
#include <sstream>
#include <string>
#include <vector>

// The headless player's level lines:
//   level 3 scene 2 level02 won stops 2/2 money 150 seconds 21.4
namespace testsupport {

struct RunLine {
  int level = 0;
  int scene = 0;
  std::string name;
  std::string result;  // "won" or "lost"
  int passed = 0;
  int stops = 0;
  long long money = 0;
  double seconds = 0;
  bool parsed = false;  // every word where it belongs
};

inline RunLine ParseRunLine(const std::string& line) {
  RunLine r;
  std::istringstream in(line);
  std::string w[5];
  char slash = 0;
  in >> w[0] >> r.level >> w[1] >> r.scene >> r.name >> r.result >> w[2] >> r.passed >> slash >> r.stops >> w[3] >>
      r.money >> w[4] >> r.seconds;
  std::string rest;
  r.parsed = in && !(in >> rest) && w[0] == "level" && w[1] == "scene" && w[2] == "stops" && slash == '/' &&
             w[3] == "money" && w[4] == "seconds" && (r.result == "won" || r.result == "lost");
  return r;
}

inline std::vector<RunLine> ParseRunLines(const std::string& out) {
  std::vector<RunLine> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(ParseRunLine(line));
  return lines;
}

// Each line cut to its level, scene and result ("level 3 scene 2 won\n"), for tests about
// where a run goes rather than what a level paid; a line that does not parse stays whole.
inline std::string Outcomes(const std::string& out) {
  std::string cut;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const RunLine r = ParseRunLine(line);
    cut += r.parsed ? "level " + std::to_string(r.level) + " scene " + std::to_string(r.scene) + " " + r.result : line;
    cut += '\n';
  }
  return cut;
}

}  // namespace testsupport
