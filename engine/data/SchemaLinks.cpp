/*
 * Checks that the "$schema" links in content files lead to the schema of their kind.
 * CheckSchemaLinks pairs each folder with a kind and passes its JSON files to CheckFile, which
 * pulls out the link and lets Leads judge it. Findings are appended to `errors`; no file is
 * changed.
 */
#include <algorithm>
#include <filesystem>

#include "engine/data/JsonSupport.h"

namespace engine::data {
namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether `link`, written in a file of folder `from`, leads to `schema` (a file name).
bool Leads(const std::string& link, const fs::path& from, const fs::path& contentDir, const std::string& schema) {
  // A URL is judged by its ending alone and never fetched. The slash keeps "myscene.schema.json"
  // from passing as "scene.schema.json".
  if (link.find("://") != std::string::npos) return EndsWith(link, "/" + schema);
  const fs::path target = (from / link).lexically_normal();
  if (target.filename() != schema) return false;
  const fs::path beside = (contentDir / "..").lexically_normal();
  // These two places count even when no file is there, so a schema not generated yet is no error.
  // With content in "game/content", they are "game/build/schema" and "game/schema".
  if (target == (beside / "build" / "schema" / schema).lexically_normal() ||
      target == (beside / "schema" / schema).lexically_normal())
    return true;
  std::error_code ec;
  return fs::is_regular_file(target, ec);
}

void CheckFile(const fs::path& file, const fs::path& contentDir, const std::string& kind,
               std::vector<std::string>& errors) {
  std::string text;
  if (ReadRegularFile(file.string(), kMaxFileBytes, text)) return;  // reported where it is read
  const std::optional<std::string> link = TopLevelString(std::move(text), "$schema");
  const std::string schema = kind + ".schema.json";
  if (!link || Leads(*link, file.parent_path(), contentDir, schema)) return;
  const fs::path rel = file.lexically_relative(contentDir);
  std::string expected;
  // One step up per part of the path: "scenes/a.json" has two, and "../../" from its folder leads
  // beside the content folder.
  for (auto it = rel.begin(); it != rel.end(); ++it) expected += "../";
  expected += "build/schema/" + schema;
  errors.push_back(file.string() + ": /$schema: expected the link to the " + kind + " schema (" + Quote(expected) +
                   ", from this file's folder), got " + Describe(Json(*link)) + "; tools/link-schema repairs it");
}

}  // namespace

void CheckSchemaLinks(const std::string& dir, const std::vector<std::string>& assetFolders,
                      std::vector<std::string>& errors) {
  const fs::path root(dir);
  std::error_code ec;
  for (const char* name : {"build", "physics"})
    if (fs::is_regular_file(root / (std::string(name) + ".json"), ec))
      CheckFile(root / (std::string(name) + ".json"), root, name, errors);
  std::vector<std::pair<std::string, std::string>> folders = {{"scenes", "scene"}, {"templates", "template"}};
  // An asset folder's name is also its kind, unlike "scenes" and "scene".
  for (const auto& folder : assetFolders) folders.emplace_back(folder, folder);
  for (const auto& [folder, kind] : folders) {
    std::vector<fs::path> files;
    // With an error code, a missing folder gives an empty loop instead of an exception. Subfolders
    // are not entered.
    for (const auto& e : fs::directory_iterator(root / folder, ec))
      if (e.path().extension() == ".json" && e.is_regular_file(ec)) files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the errors in the same order on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) CheckFile(file, root, kind, errors);
  }
}

}  // namespace engine::data
