// Private to engine/data: the JSON library and the error wording shared by the loader.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::data {

using Json = nlohmann::ordered_json;  // members keep file order, so errors do too

// Where errors of one content file go: "file: /json/pointer: what was expected".
struct Diag {
  std::string file;
  std::vector<std::string>* errors;

  void Add(const std::string& pointer, const std::string& message) const;
  size_t count() const { return errors->size(); }
};

// The "got ..." part of an error: short literals verbatim, containers by kind.
std::string Describe(const Json& value);
// JSON string literal of `text`.
std::string Quote(std::string_view text);
// "/token" with '~' and '/' escaped as a JSON pointer requires.
std::string Token(std::string_view key);
std::string Token(size_t index);
// Names that may become file names: [A-Za-z0-9 _-]+.
bool IsSafeName(std::string_view name);
// Reads and parses `path`; false with an error naming `shown` (and line and column).
bool ReadJsonFile(const std::string& path, const Diag& diag, Json& out);
// Adds `more` to `into`, skipping lines already there (a shared template or asset reports once).
void AppendUnique(std::vector<std::string>& into, const std::vector<std::string>& more);

}  // namespace engine::data
