// Content error lines without the parts a test's expectation does not spell out: the line and
// column after the file and the object's name after its pointer.
#pragma once
#include <regex>
#include <sstream>
#include <string>

namespace testsupport {

// "file:12:7: /objects/3 ('Thug')/set: message" -> "file: /objects/3/set: message"; other
// lines as they are. `placed` says whether the line carried a line and column.
inline std::string Unplaced(const std::string& line, bool* placed = nullptr) {
  static const std::regex position(R"(^(.*?\.json):[0-9]+:[0-9]+: (.*)$)");
  static const std::regex label(R"(^(/[^:' ]*) \('[^']*'\)(/|:|$))");
  std::smatch m;
  if (placed) *placed = false;
  if (!std::regex_match(line, m, position)) return line;
  if (placed) *placed = true;
  std::string rest = m[2];
  rest = std::regex_replace(rest, label, "$1$2", std::regex_constants::format_first_only);
  return std::string(m[1]) + ": " + rest;
}

// Every line of `text` through Unplaced.
inline std::string UnplacedLines(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) out += Unplaced(line) + "\n";
  return out;
}

}  // namespace testsupport
