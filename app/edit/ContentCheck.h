#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

// One problem `freezeframe check` reports, split for the page: the file relative to the content
// folder, the JSON pointer ("" when the problem has no place in the file), the line and column
// where the check gives them (0 when not), and what was expected.
struct CheckProblem {
  std::string file;
  std::string pointer;
  int line = 0;
  int column = 0;
  std::string message;
};

// Splits a check line "FILE: [line L, column C: ][POINTER: ]MESSAGE" (also "FILE:L:C: ...")
// whose FILE lies under `dir`.
CheckProblem ParseCheckLine(const std::string& line, const std::string& dir);

// The game's own check (loader, every content rule, the build list) over the folder `dir`.
// The problems as the page reads them: file, pointer, message, and line and column when known.
nlohmann::ordered_json ProblemsJson(const std::vector<CheckProblem>& problems);

std::vector<CheckProblem> CheckFolder(const std::filesystem::path& dir, const engine::TypeRegistry& types);

// The same check as if `file` (relative to `dir`) held `text`: run over a private copy of the
// folder, so nothing on disk changes. False with the reason in `error` when the copy cannot be made.
bool CheckDraft(const std::filesystem::path& dir, const std::string& file, const std::string& text,
                const engine::TypeRegistry& types, std::vector<CheckProblem>& out, std::string& error);

// The same with several files changed at once (file relative to `dir` -> its text).
bool CheckDrafts(const std::filesystem::path& dir, const std::map<std::string, std::string>& drafts,
                 const engine::TypeRegistry& types, std::vector<CheckProblem>& out, std::string& error);
