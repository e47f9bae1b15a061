/*
 * Turns one request body into edited JSON files that are saved together. SaveFiles drafts each
 * entry in memory through MakeDraft, so a refusal there ends the request before anything is
 * written. The changed drafts are then checked as a set against the problems the folder already
 * has, and only after that written one by one. The answer gives each file's version, which the
 * page must send with its next save.
 */
#include "app/edit/SaveFiles.h"

#include <nlohmann/json.hpp>
#include <set>
#include <tuple>
#include <vector>

#include "app/edit/AtomicWrite.h"
#include "app/edit/ContentCheck.h"
#include "app/edit/ContentPath.h"
#include "app/edit/FileVersion.h"
#include "app/edit/JsonEdit.h"
#include "engine/core/FileRead.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr size_t kMaxFiles = 8;

// `current` is the content read from disk and `text` what the edits made of it. Both are kept
// because comparing them decides whether the file is written, and `current` is what a rollback
// restores. `current` stays empty when the file did not exist.
struct Draft {
  std::string path;
  fs::path file;
  bool existed = false;
  std::string current;
  std::string text;
};

// `remove` and `insert` count only as JSON true; a value of another type reads as false. The value
// goes through dump() because JsonEdit holds JSON text, so a string keeps its quotes.
bool EditsOf(const Json& entry, std::vector<JsonEdit>& out) {
  const auto edits = entry.find("edits");
  if (edits == entry.end() || !edits->is_array()) return false;
  for (const Json& e : *edits) {
    if (!e.is_object() || !e.contains("pointer") || !e["pointer"].is_string()) return false;
    const bool remove = e.contains("remove") && e["remove"].is_boolean() && e["remove"].get<bool>();
    if (!remove && !e.contains("value")) return false;
    const bool insert = e.contains("insert") && e["insert"].is_boolean() && e["insert"].get<bool>();
    out.push_back({e["pointer"].get<std::string>(), remove ? "" : e["value"].dump(), remove, insert});
  }
  return true;
}

// Reads, confines and drafts one entry; an answer other than 200 is the refusal.
EditAnswer MakeDraft(const fs::path& dir, const Json& entry, Draft& d) {
  if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("version") ||
      !entry["version"].is_string())
    return FailedEdit(400, "expected each file as {\"path\", \"version\", \"edits\"}");
  d.path = entry["path"].get<std::string>();
  std::string error;
  if (!ConfinePath(dir, d.path, false, d.file, error)) return FailedEdit(403, error);
  // The size test must come first: for a path under five characters the subtraction would wrap
  // around.
  if (d.path.size() < 5 || d.path.compare(d.path.size() - 5, 5, ".json") != 0)
    return FailedEdit(403, "the editor writes only .json content files, got '" + d.path.substr(0, 80) + "'");
  std::error_code ec;
  d.existed = fs::exists(d.file, ec);
  if (d.existed && engine::ReadRegularFile(d.file.string(), engine::kMaxJsonFileBytes, d.current))
    return FailedEdit(500, "cannot read " + d.path);
  // A file that does not exist has the version "", so a request that creates one must send an
  // empty version.
  const std::string version = d.existed ? VersionOf(d.current) : "";
  if (entry["version"].get<std::string>() != version)
    return {409, Json{{"error", d.path + " changed on disk since the editor read it; reload it before saving "
                                         "(nothing was written)"},
                      {"path", d.path},
                      {"version", version}}
                     .dump()};
  std::vector<JsonEdit> edits;
  if (!EditsOf(entry, edits))
    return FailedEdit(
        400, d.path + ": expected \"edits\", a list of {\"pointer\", \"value\"} or {\"pointer\", \"remove\": true}");
  // A new file starts as an empty object, which gives edits that add members something to add to.
  d.text = d.existed ? d.current : "{}";
  if (!ApplyJsonEdits(d.text, edits, error)) return FailedEdit(400, d.path + ": " + error);
  if (!Json::accept(d.text)) return FailedEdit(422, d.path + ": expected valid JSON, nothing was written");
  return {200, ""};
}

}  // namespace

EditAnswer SaveFiles(const fs::path& dir, const engine::TypeRegistry& types, const std::string& bodyText) {
  const Json body = Json::parse(bodyText, nullptr, false);
  if (body.is_discarded()) return FailedEdit(400, "expected a JSON object as the request body");
  if (!body.is_object() || !body.contains("files") || !body["files"].is_array() || body["files"].empty() ||
      body["files"].size() > kMaxFiles)
    return FailedEdit(400,
                      "expected \"files\", a list of 1 to " + std::to_string(kMaxFiles) + " files to save together");
  std::vector<Draft> drafts;
  std::set<fs::path> seen;
  for (const Json& entry : body["files"]) {
    Draft d;
    EditAnswer answer = MakeDraft(dir, entry, d);
    if (answer.status != 200) return answer;
    // Two drafts of one file would both start from the disk content, and the later write would
    // drop the earlier edits. The confined path is compared, not the text of the request.
    if (!seen.insert(d.file).second) return FailedEdit(400, d.path + ": named twice; expected each file once");
    drafts.push_back(std::move(d));
  }
  std::map<std::string, std::string> changed;
  // A draft whose edits left the text as it was is neither checked nor written, but still gets an
  // entry in the answer with "changed" false.
  for (const Draft& d : drafts)
    if (!d.existed || d.text != d.current) changed[d.path] = d.text;
  Json files = Json::array();
  if (changed.empty()) {
    for (const Draft& d : drafts)
      files.push_back({{"path", d.path}, {"version", VersionOf(d.current)}, {"changed", false}});
    return {200, Json{{"files", files}, {"problems", Json::array()}}.dump()};
  }
  std::vector<CheckProblem> after;
  std::string error;
  if (!CheckDrafts(dir, changed, types, after, error)) return FailedEdit(500, error);
  using Key = std::tuple<std::string, std::string, std::string>;
  // Old problems do not block a save. If the folder has problems A and B and the drafts give B and
  // C, only C lands in `added`. File, pointer and message must all match for a problem to count as
  // old.
  std::set<Key> before;
  for (const CheckProblem& p : CheckFolder(dir, types)) before.insert({p.file, p.pointer, p.message});
  std::vector<CheckProblem> added;
  for (const CheckProblem& p : after)
    if (!before.count({p.file, p.pointer, p.message})) added.push_back(p);
  if (!added.empty())
    return {422, Json{{"error", "the save would add " + std::to_string(added.size()) +
                                    " content problem(s); nothing was written"},
                      {"problems", ProblemsJson(added)}}
                     .dump()};
  // Points into `drafts`, which must not grow or move from here on.
  std::vector<const Draft*> written;
  for (const Draft& d : drafts) {
    if (!changed.count(d.path)) continue;
    if (!WriteFileAtomically(d.file, d.text, error)) {
      // Put back what this save already wrote, so the files stay a matching set.
      std::string ignored;
      std::error_code ec;
      for (const Draft* w : written) {
        // An existing file gets its old text back and a new one is deleted. Errors here go to
        // `ignored` and `ec`, so that `error` still tells of the write that failed first.
        if (w->existed) WriteFileAtomically(w->file, w->current, ignored);
        else fs::remove(w->file, ec);
      }
      return FailedEdit(500, error + " (the files this save had written are put back)");
    }
    written.push_back(&d);
  }
  for (const Draft& d : drafts)
    files.push_back({{"path", d.path}, {"version", VersionOf(d.text)}, {"changed", changed.count(d.path) > 0}});
  return {200, Json{{"files", files}, {"problems", ProblemsJson(after)}}.dump()};
}
