#include "engine/data/JsonSupport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace engine::data {

void Diag::Add(const std::string& pointer, const std::string& message) const {
  errors->push_back(file + ": " + (pointer.empty() ? "" : pointer + ": ") + message);
}

std::string Quote(std::string_view text) { return Json(std::string(text)).dump(); }

std::string Describe(const Json& value) {
  constexpr size_t kMax = 40;
  switch (value.type()) {
    case Json::value_t::array: return value.empty() ? "an empty array" : "an array";
    case Json::value_t::object: return value.empty() ? "an empty object" : "an object";
    case Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      return s.size() > kMax ? Quote(s.substr(0, kMax)) + "..." : Quote(s);
    }
    default: return value.dump();
  }
}

std::string Token(std::string_view key) {
  std::string out = "/";
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string Token(size_t index) { return "/" + std::to_string(index); }

bool IsSafeName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-';
  });
}

bool ReadJsonFile(const std::string& path, const Diag& diag, Json& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    diag.Add("", "cannot read the file (expected a JSON file here)");
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Own line and column: the library's wording of the position varies between versions.
    const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string reason = e.what();
    if (size_t col = reason.find("column "); col != std::string::npos)
      if (size_t colon = reason.find(": ", col); colon != std::string::npos) reason = reason.substr(colon + 2);
    diag.Add("", "line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": expected valid JSON (" + reason + ")");
    return false;
  }
  return true;
}

void AppendUnique(std::vector<std::string>& into, const std::vector<std::string>& more) {
  for (const auto& line : more)
    if (std::find(into.begin(), into.end(), line) == into.end()) into.push_back(line);
}

}  // namespace engine::data
