// Private to engine/data: the JSON library and the error wording shared by the loader.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"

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

// Nesting content never needs: deeper JSON is refused before it can exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;
// Objects below objects, through children and template instances.
inline constexpr int kMaxObjectDepth = 32;
// Larger files are refused unread.
inline constexpr uint64_t kMaxFileBytes = kMaxJsonFileBytes;

using engine::WhatIsThere;
// The same as a clause naming the file `shown`: "there is no X", "X is a directory", ...
std::string FileProblem(const std::string& path, const std::string& shown);
// Reads and parses `path`; false with errors in `diag` (line and column of a syntax error,
// the pointer of a duplicate key, a number out of range or nesting past kMaxJsonDepth).
// A top-level "$schema" member (the editor's schema link) is dropped.
bool ReadJsonFile(const std::string& path, const Diag& diag, Json& out);
// The same for text already in memory.
bool ParseJson(const std::string& text, const Diag& diag, Json& out);
// The string value of the root object's member `key` in JSON `text`, found without parsing the
// rest; none when the text has no such member.
std::optional<std::string> TopLevelString(std::string text, const std::string& key);
// Every content file's "$schema" link (the editor's) must lead, from the file's folder, to its
// kind's schema: "<kind>.schema.json" in the build's or the installed schema folder, both beside
// `dir`, or to an existing file of that name; a URL must end in that name. A file without one is fine.
void CheckSchemaLinks(const std::string& dir, const std::vector<std::string>& assetFolders,
                      std::vector<std::string>& errors);

// Adds `more` to `into`, skipping lines already there (a shared template or asset reports once).
void AppendUnique(std::vector<std::string>& into, const std::vector<std::string>& more);

}  // namespace engine::data
