/*
 * Changes the scenes list in build.json together with the scene files it names. SceneOp parses the
 * body, reads the list through ReadBuild and compares versions before it hands over to one
 * operation. Add, Rename and Order work from that one Build and end in WriteBuild, which applies a
 * single JSON edit to its text; New leaves the writing to WriteNewLevel. UnlistedScenes stands
 * apart and only reads the folder.
 */
#include "app/edit/SceneOps.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/NewLevel.h"
#include "app/edit/AtomicWrite.h"
#include "app/edit/ContentPath.h"
#include "app/edit/FileVersion.h"
#include "app/edit/JsonEdit.h"
#include "engine/core/FileRead.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

EditAnswer Done(const std::vector<std::string>& written) { return {200, Json{{"written", written}}.dump()}; }

// ReadRegularFile's result tests true when the read failed; the negation makes true mean success
// here.
bool ReadText(const fs::path& path, std::string& out) {
  return !engine::ReadRegularFile(path.string(), engine::kMaxJsonFileBytes, out);
}

// `text` is the exact content read. The version is computed from it and the edits are applied to
// it, so a write builds on the same reading that was compared with the page's version. `scenes`
// keeps the file's order, since position 0 marks the start scene.
struct Build {
  fs::path path;
  std::string text;
  std::vector<std::string> scenes;
};

bool ReadBuild(const fs::path& dir, Build& build, std::string& error) {
  build.path = dir / "build.json";
  if (!ReadText(build.path, build.text) || !Json::accept(build.text)) {
    error = build.path.string() + ": cannot be read as JSON; 'freezeframe check' says why";
    return false;
  }
  // Cannot throw on bad syntax, because accept() has already passed the same text.
  const Json doc = Json::parse(build.text);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = build.path.string() + ": /scenes: expected a list of scene names";
    return false;
  }
  for (const Json& s : doc["scenes"]) {
    if (!s.is_string()) {
      error = build.path.string() + ": /scenes: expected every entry to be a scene name";
      return false;
    }
    build.scenes.push_back(s.get<std::string>());
  }
  return true;
}

bool Listed(const Build& build, const std::string& name) {
  return std::find(build.scenes.begin(), build.scenes.end(), name) != build.scenes.end();
}

std::string NameError(const std::string& name) {
  return "'" + name.substr(0, 80) +
         "': expected a scene name of 1 to 64 letters, digits, '-' or '_', not starting with '-'";
}

// `written` holds the files the caller has already changed, and build.json is added after them.
// The edit goes to a copy of the text, so `build` stays as it was read.
EditAnswer WriteBuild(const Build& build, const JsonEdit& edit, std::vector<std::string> written) {
  std::string text = build.text, error;
  if (!ApplyJsonEdits(text, {edit}, error) || !WriteFileAtomically(build.path, text, error))
    return FailedEdit(500, build.path.string() + ": " + error);
  written.push_back("build.json");
  return Done(written);
}

std::string ListJson(const std::vector<std::string>& names) { return Json(names).dump(); }

EditAnswer Add(const fs::path& dir, const Build& build, const Json& body) {
  // value() throws when the member is not a string; SceneOp has refused such bodies before this
  // point.
  const std::string name = body.value("name", "");
  if (!SafeLevelName(name)) return FailedEdit(422, NameError(name));
  if (Listed(build, name)) return FailedEdit(422, "build.json already lists the scene \"" + name + "\"");
  fs::path file;
  std::string error, text;
  if (!ConfinePath(dir, "scenes/" + name + ".json", true, file, error))
    return FailedEdit(422, "scenes/" + name + ".json: " + error);
  if (!ReadText(file, text) || !Json::accept(text))
    return FailedEdit(422, "scenes/" + name + ".json: expected a scene file that is JSON; nothing was added");
  // The "-" index appends, so the new scene becomes the last in the list. dump() adds the quotes
  // that make the name JSON text.
  return WriteBuild(build, {"/scenes/-", Json(name).dump()}, {});
}

// The file is renamed before the list is written, because a rename is easily reversed if the
// second step fails. All the refusals come before the first change on disk.
EditAnswer Rename(const fs::path& dir, const Build& build, const Json& body) {
  const std::string from = body.value("from", ""), to = body.value("to", "");
  const auto at = std::find(build.scenes.begin(), build.scenes.end(), from);
  if (at == build.scenes.end()) return FailedEdit(422, "build.json lists no scene \"" + from.substr(0, 80) + "\"");
  if (at == build.scenes.begin()) return FailedEdit(422, "\"" + from + "\" is the start scene; it keeps its name");
  if (!SafeLevelName(to)) return FailedEdit(422, NameError(to));
  // Reached only for a listed scene that is not the start scene; the answer is a success with an
  // empty "written" list.
  if (to == from) return Done({});
  if (Listed(build, to)) return FailedEdit(422, "build.json already lists a scene \"" + to + "\"");
  fs::path oldFile, newFile;
  std::string error;
  if (!ConfinePath(dir, "scenes/" + from + ".json", true, oldFile, error))
    return FailedEdit(422, "scenes/" + from + ".json: " + error);
  if (!ConfinePath(dir, "scenes/" + to + ".json", false, newFile, error))
    return FailedEdit(422, "scenes/" + to + ".json: " + error);
  std::error_code ec;
  // exists() follows links and reports false for a link whose target is missing, so is_symlink()
  // is needed to see that the name is taken. The test matters because rename() can replace an
  // existing file.
  if (fs::exists(newFile, ec) || fs::is_symlink(newFile, ec))
    return FailedEdit(422, "scenes/" + to + ".json already exists; pick another name (nothing was renamed)");
  std::vector<std::string> names = build.scenes;
  // `at` belongs to build.scenes, so its offset is used to find the same place in the copy: for b
  // in [a, b, c] that is index 1.
  names[static_cast<size_t>(at - build.scenes.begin())] = to;
  fs::rename(oldFile, newFile, ec);
  if (ec) return FailedEdit(500, "cannot rename scenes/" + from + ".json: " + ec.message());
  EditAnswer answer = WriteBuild(build, {"/scenes", ListJson(names)}, {"scenes/" + to + ".json"});
  // The list still names the old file: put it back so the two agree.
  if (answer.status != 200) fs::rename(newFile, oldFile, ec);
  return answer;
}

EditAnswer Order(const Build& build, const Json& body) {
  const auto it = body.find("scenes");
  if (it == body.end() || !it->is_array())
    return FailedEdit(400, "expected \"scenes\", the list of scene names in order");
  std::vector<std::string> names;
  for (const Json& s : *it) {
    if (!s.is_string()) return FailedEdit(400, "expected \"scenes\" to hold scene names");
    names.push_back(s.get<std::string>());
  }
  // Sorted copies are compared, so a missing, extra or repeated name is refused whatever the
  // order. With [a, b, c] listed, [a, c, b] passes, [a, b, b] fails here and [b, a, c] fails at
  // the start scene test below.
  std::vector<std::string> a = names, b = build.scenes;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b)
    return FailedEdit(422,
                      "expected the same scenes build.json lists, in a new order (" + ListJson(build.scenes) + ")");
  // The lists are equal in length by now, so a non-empty `names` means build.scenes has a front
  // too.
  if (!names.empty() && names.front() != build.scenes.front())
    return FailedEdit(422, "\"" + build.scenes.front() + "\" is the start scene; it stays first");
  return WriteBuild(build, {"/scenes", ListJson(names)}, {});
}

// The name is passed on without a test here; what WriteNewLevel reports is joined with "; " into
// one message.
EditAnswer New(const fs::path& dir, const Json& body) {
  const std::string name = body.value("name", ""), from = body.value("from", "");
  std::vector<std::string> written, errors;
  if (!WriteNewLevel({dir.string(), name, from}, written, errors)) {
    std::string message;
    for (const std::string& e : errors) message += (message.empty() ? "" : "; ") + e;
    return FailedEdit(422, message);
  }
  // Makes the paths relative to the content folder, the form the other operations report:
  // "content/scenes/x.json" under "content" becomes "scenes/x.json".
  for (std::string& w : written) w = fs::relative(w, dir).generic_string();
  return Done(written);
}

}  // namespace

EditAnswer SceneOp(const fs::path& contentDir, const std::string& op, const std::string& bodyText) {
  const Json body = Json::parse(bodyText, nullptr, false);
  if (body.is_discarded()) return FailedEdit(400, "expected a JSON object as the request body");
  if (!body.is_object()) return FailedEdit(400, "expected a JSON object as the request body");
  // The operations read these members with value() and a string default, which would throw on a
  // number or a list.
  for (const char* key : {"name", "from", "to", "version"})
    if (body.contains(key) && !body[key].is_string())
      return FailedEdit(400, std::string("expected \"") + key + "\" to be a string");
  Build build;
  std::string error;
  if (!ReadBuild(contentDir, build, error)) return FailedEdit(422, error);
  // A body without "version" compares as the empty string. The test stands before the dispatch so
  // that it covers each operation, including New, which does not use `build`.
  if (body.value("version", "") != VersionOf(build.text))
    return {409, Json{{"error",
                       "build.json changed on disk since the editor read it; reload the scenes list (nothing "
                       "was changed)"},
                      {"version", VersionOf(build.text)}}
                     .dump()};
  if (op == "new") return New(contentDir, body);
  if (op == "add") return Add(contentDir, build, body);
  if (op == "rename") return Rename(contentDir, build, body);
  if (op == "order") return Order(build, body);
  return FailedEdit(404, "no scene operation '" + op.substr(0, 40) + "'");
}

std::vector<std::string> UnlistedScenes(const fs::path& contentDir, const std::vector<std::string>& listed) {
  std::vector<std::string> out;
  std::error_code ec;
  // With `ec` given, a scenes folder that cannot be opened yields no entries instead of throwing,
  // and the result is empty.
  for (const auto& e : fs::directory_iterator(contentDir / "scenes", ec)) {
    const std::string name = e.path().stem().string();
    fs::path file;
    std::string error;
    // These are the name and path tests Add makes, so a name that Add would refuse on those
    // grounds is not offered.
    if (e.path().extension() != ".json" || !SafeLevelName(name) ||
        !ConfinePath(contentDir, "scenes/" + name + ".json", true, file, error))
      continue;
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) out.push_back(name);
  }
  // Directory order is unspecified; sorting keeps the result the same from call to call.
  std::sort(out.begin(), out.end());
  return out;
}
