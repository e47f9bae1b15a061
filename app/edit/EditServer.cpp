/*
 * Serves the level editor's page and its JSON API over HTTP on the loopback address. The
 * constructor registers the engine's types and the routes, Bind then settles the port that the
 * guard, the cookie name and Url depend on, and Run blocks in the listen loop until Stop. A
 * request meets the pre-routing guard first and then a handler, which answers with a file or with
 * JSON. Handlers that read or write content files share one mutex, while a try and the stop views
 * run without it. A save tests path, version, draft and content in that order, and the write comes
 * last.
 */
#include "app/edit/EditServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "app/ChildRun.h"
#include "app/Session.h"
#include "app/edit/AtomicWrite.h"
#include "app/edit/ContentCheck.h"
#include "app/edit/ContentPath.h"
#include "app/edit/EditSchema.h"
#include "app/edit/FileVersion.h"
#include "app/edit/JsonEdit.h"
#include "app/edit/RequestGuard.h"
#include "app/edit/SaveFiles.h"
#include "app/edit/SceneOps.h"
#include "app/edit/StopViews.h"
#include "app/edit/TryRun.h"
#include "engine/core/FileRead.h"
#include "engine/core/TypeRegistry.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The replace handler turns invalid UTF-8 into U+FFFD where the default handler would throw; file
// texts and paths put into an answer can hold such bytes. Indent -1 keeps the output on one line.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void SendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(Dump(body), "application/json");
}

// Reads `path` whole; false when it cannot be read or is larger than any content file may be.
bool Slurp(const fs::path& path, std::string& out) {
  // The reader's result is true-like on failure, hence the negation. Its reason is dropped here,
  // so callers word their own error.
  return !engine::ReadRegularFile(path.string(), engine::kMaxJsonFileBytes, out);
}

// The match is case-sensitive, so "a.PNG" goes out as application/octet-stream. Routes sends
// nosniff with the answers, so browsers hold to this type, and a new kind of page file needs its
// own line here.
std::string ContentTypeOf(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".html") return "text/html; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".png") return "image/png";
  return "application/octet-stream";
}

// The size test has to come first: for "a" against ".json" the unsigned 1 - 5 would wrap around
// and compare would throw.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The request's JSON object body; false (with the answer sent) when it is not one.
bool BodyObject(const httplib::Request& req, httplib::Response& res, Json& out) {
  try {
    out = Json::parse(req.body);
  } catch (const Json::exception& e) {
    SendJson(res, 400, {{"error", std::string("expected a JSON object as the request body: ") + e.what()}});
    return false;
  }
  // Texts such as [] or 3 parse as well, but the callers look members up by name and need an
  // object.
  if (!out.is_object()) {
    SendJson(res, 400, {{"error", "expected a JSON object as the request body"}});
    return false;
  }
  return true;
}

// Clears `ok` when the member is missing or not a string and never sets it to true, so a caller
// starts with true, reads several members and tests once at the end.
std::string StringMember(const Json& body, const char* name, bool& ok) {
  const auto it = body.find(name);
  if (it == body.end() || !it->is_string()) {
    ok = false;
    return {};
  }
  return it->get<std::string>();
}

// The file's text with the body's "text" or "edits" applied; false with the reason.
bool DraftText(const Json& body, const std::string& current, std::string& draft, std::string& error) {
  // "text" wins when the body has both members; the edits are then not looked at. The text is
  // taken as it is, without a test that it is JSON.
  if (const auto text = body.find("text"); text != body.end()) {
    if (!text->is_string()) {
      error = "expected \"text\" to be the file's text as a string";
      return false;
    }
    draft = text->get<std::string>();
    return true;
  }
  const auto edits = body.find("edits");
  if (edits == body.end() || !edits->is_array()) {
    error = "expected \"text\" (the whole file) or \"edits\" (a list of {\"pointer\", \"value\"})";
    return false;
  }
  std::vector<JsonEdit> list;
  for (const Json& e : *edits) {
    // The tests run from left to right because the const operator[] must not be asked for a key
    // that is missing. Only a literal true removes: {"remove": 1} is an ordinary edit and needs a
    // "value".
    const bool remove = e.is_object() && e.contains("remove") && e["remove"].is_boolean() && e["remove"].get<bool>();
    if (!e.is_object() || !e.contains("pointer") || !e["pointer"].is_string() || (!remove && !e.contains("value"))) {
      error =
          "expected each edit to be {\"pointer\": \"/json/pointer\", \"value\": ...} or {\"pointer\": ..., "
          "\"remove\": true}";
      return false;
    }
    const bool insert = e.contains("insert") && e["insert"].is_boolean() && e["insert"].get<bool>();
    // A removal may come without a "value", so it carries an empty text. Other values go on as
    // JSON text, which ApplyJsonEdits parses again.
    list.push_back({e["pointer"].get<std::string>(), remove ? "" : Dump(e["value"]), remove, insert});
  }
  // The edits work on a copy of the text on disk. For a file that does not exist yet this is
  // empty, which is not JSON, so the edits are refused and a new file has to come as "text".
  draft = current;
  return ApplyJsonEdits(draft, list, error);
}

using ProblemKey = std::tuple<std::string, std::string, std::string>;

}  // namespace

// Members are initialised in the order the header declares them. config_ comes first, so the try
// runner can read its paths from config_; the parameter has been moved from by then.
EditServer::EditServer(EditServerConfig config)
    : config_(std::move(config)),
      types_(std::make_unique<engine::TypeRegistry>()),
      server_(std::make_unique<httplib::Server>()),
      try_(std::make_unique<TryRunner>(config_.gameBinary, config_.contentDir)) {
  RegisterAllTypes(*types_);
  // The handlers capture `this` and read port_ when a request arrives, so they can be registered
  // before Bind has chosen the port.
  Routes();
}

// Defined here because the header only forward-declares the types behind the unique_ptr members,
// and deleting them needs the complete types.
EditServer::~EditServer() = default;

bool EditServer::Bind(int port, std::string& error) {
  // A larger body ends in status 413, for which the error handler in Routes has its own wording.
  server_->set_payload_max_length(config_.maxBody);
  // Seconds and microseconds: a client that stalls while sending is dropped after ten seconds.
  server_->set_read_timeout(10, 0);
  // A stop waits for idle browser connections; short keep-alive makes Ctrl-C quick.
  server_->set_keep_alive_timeout(1);
  if (port == 0) {
    // The system picks a free port. The number must be kept, since the guard, the cookie name and
    // Url work with the real port; a failure gives -1, so only a positive result counts.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ > 0) return true;
  } else if (server_->bind_to_port("127.0.0.1", port)) {
    port_ = port;
    return true;
  }
  error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " (is another program using the port?)";
  return false;
}

// Needs a successful Bind, as port_ is 0 before it. The token in the query lets the first visit
// through the guard, which then trades it for a cookie.
std::string EditServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + config_.token; }

// Only accepts connections on the socket that Bind opened, so Bind must have returned true before.
void EditServer::Run() { server_->listen_after_bind(); }

void EditServer::Stop() {
  // The try is cancelled first: its handler may still be waiting inside TryRunner::Run, and the
  // listen loop returns only after its running handlers have.
  try_->Cancel();
  server_->stop();
}

void EditServer::Refuse(httplib::Response& res, int status, const std::string& message) const {
  SendJson(res, status, {{"error", message}});
}

void EditServer::Routes() {
  // The content policy lets the page load scripts and styles from this server only, so inline
  // script or a library from another host will not run; images may also be data: URLs. no-store
  // keeps browsers from showing an old file text or page after a change on disk.
  server_->set_default_headers({
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Content-Security-Policy",
       "default-src 'self'; img-src 'self' data:; style-src 'self'; script-src 'self'; frame-ancestors 'none'"},
  });
  // Runs before a route is chosen, so a route added below is guarded without code of its own.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const RequestFacts facts{req.get_header_value("Host"), req.get_header_value("Origin"),
                             req.get_header_value("Sec-Fetch-Site"), req.get_header_value("Cookie"),
                             req.get_param_value("token")};
    const GuardVerdict verdict = GuardRequest(facts, config_.token, port_);
    // Status 0 lets the request go on. With any other status the verdict is the whole answer, and
    // Handled keeps the routes from running.
    if (verdict.status != 0) {
      Refuse(res, verdict.status, verdict.message);
      return httplib::Server::HandlerResponse::Handled;
    }
    // The browser sends the cookie by itself from here on, so scripts and API calls need no token
    // in their URLs. HttpOnly hides it from page script, and SameSite=Strict keeps it off requests
    // that other sites start. Browsers share cookies between the ports of a host, so the name is
    // made from the port.
    if (verdict.fromUrl) {
      res.set_header("Set-Cookie",
                     TokenCookieName(port_) + "=" + config_.token + "; Path=/; HttpOnly; SameSite=Strict");
      // The token leaves the address bar, and so the history.
      if (req.method == "GET" && req.path == "/") {
        // 303 makes the browser ask for "/" again with GET, this time with the cookie. Other
        // requests with the token in the URL are served directly.
        res.set_redirect("/", 303);
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->set_error_handler([this](const httplib::Request&, httplib::Response& res) {
    // The library also calls this for error statuses the handlers set themselves; their message is
    // already in the body and must not be replaced.
    if (!res.body.empty()) return;
    if (res.status == 413)
      Refuse(res, 413, "the request body is over the editor's limit of " + std::to_string(config_.maxBody) + " bytes");
    else Refuse(res, res.status, "no such page or API call");
  });
  server_->Get("/", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
  server_->Get(R"(/page/.+)", [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
  server_->Get("/api/scenes", [this](const httplib::Request&, httplib::Response& res) { Scenes(res); });
  server_->Get("/api/file", [this](const httplib::Request& req, httplib::Response& res) { ReadFile(req, res); });
  server_->Post("/api/file", [this](const httplib::Request& req, httplib::Response& res) { WriteFile(req, res); });
  server_->Get("/api/check", [this](const httplib::Request& req, httplib::Response& res) { Check(req, res); });
  server_->Post("/api/check", [this](const httplib::Request& req, httplib::Response& res) { Check(req, res); });
  server_->Get("/api/versions", [this](const httplib::Request&, httplib::Response& res) { Versions(res); });
  // The group in the pattern is the operation's name, so SceneOp gets one of these four words and
  // other names end as an unknown route.
  server_->Post(R"(/api/scenes/(new|add|rename|order))", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(content_);
    const EditAnswer answer = SceneOp(config_.contentDir, req.matches[1], req.body);
    res.status = answer.status;
    res.set_content(answer.body, "application/json");
  });
  server_->Post("/api/files", [this](const httplib::Request& req, httplib::Response& res) {
    // Held for the whole operation, so no other handler that takes the lock reads the folder
    // between two of its files being written.
    std::lock_guard lock(content_);
    const EditAnswer answer = SaveFiles(config_.contentDir, *types_, req.body);
    res.status = answer.status;
    res.set_content(answer.body, "application/json");
  });
  server_->Get("/api/schema", [this](const httplib::Request&, httplib::Response& res) { Schema(res); });
  server_->Post("/api/try", [this](const httplib::Request& req, httplib::Response& res) { Try(req, res); });
  server_->Get(R"(/three/.+)", [this](const httplib::Request& req, httplib::Response& res) { Library(req, res); });
  server_->Get("/api/stops", [this](const httplib::Request& req, httplib::Response& res) { Stops(req, res); });
}

void EditServer::Page(const httplib::Request& req, httplib::Response& res) {
  // "/page/css/a.css" becomes "css/a.css". The route asks for at least one character after
  // "/page/", so the name is not empty here.
  const std::string name = req.path == "/" ? "index.html" : req.path.substr(std::string("/page/").size());
  fs::path file;
  std::string error, text;
  if (!ConfinePath(config_.pageDir, name, true, file, error) || !Slurp(file, text)) {
    // The name comes from the request, so it is cut to 80 characters before it goes into the
    // message.
    Refuse(res, 404, "no page " + name.substr(0, 80) + (error.empty() ? "" : ": " + error));
    return;
  }
  res.set_content(text, ContentTypeOf(file));
}

void EditServer::Scenes(httplib::Response& res) {
  std::lock_guard lock(content_);
  const fs::path build = config_.contentDir / "build.json";
  std::string text;
  Json doc;
  // Testing with accept first means that the parse below cannot throw on a broken file.
  if (!Slurp(build, text) || !Json::accept(text)) {
    Refuse(res, 422, build.string() + ": cannot be read as JSON; 'freezeframe check' says why");
    return;
  }
  doc = Json::parse(text);
  Json scenes = Json::array();
  std::vector<std::string> listed;
  // A build.json without a "scenes" array gives an empty list rather than an error.
  if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array()) {
    const Json& names = doc["scenes"];
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].is_string()) {
        // The index is the position in build.json, with skipped entries counted: ["a", 5, "b"]
        // gives "a" index 0 and "b" index 2. Counting only the strings would point the page at the
        // wrong level.
        scenes.push_back(
            {{"index", i}, {"name", names[i]}, {"file", "scenes/" + names[i].get<std::string>() + ".json"}});
        listed.push_back(names[i].get<std::string>());
      }
  }
  // The version belongs to the bytes of build.json read above. The listed names go along so that
  // scene files missing from the build can be told apart.
  SendJson(
      res, 200,
      {{"scenes", scenes}, {"version", VersionOf(text)}, {"unlisted", UnlistedScenes(config_.contentDir, listed)}});
}

void EditServer::ReadFile(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(content_);
  const std::string path = req.get_param_value("path");
  fs::path file;
  std::string error, text;
  if (!ConfinePath(config_.contentDir, path, true, file, error)) {
    Refuse(res, 403, error);
    return;
  }
  if (!EndsWith(path, ".json")) {
    Refuse(res, 403, "the editor reads only .json content files, got '" + path.substr(0, 80) + "'");
    return;
  }
  if (!Slurp(file, text)) {
    Refuse(res, 500, "cannot read " + path);
    return;
  }
  // Version and text come from the same read, so a save that sends the version back is compared
  // with exactly what the page was given.
  SendJson(res, 200, {{"path", path}, {"version", VersionOf(text)}, {"text", text}});
}

void EditServer::WriteFile(const httplib::Request& req, httplib::Response& res) {
  // Held from the version test to the write. Of two saves made from the same version, the second
  // therefore finds the first one's result on disk and gets 409.
  std::lock_guard lock(content_);
  Json body;
  if (!BodyObject(req, res, body)) return;
  bool ok = true;
  const std::string path = StringMember(body, "path", ok);
  const std::string version = StringMember(body, "version", ok);
  if (!ok) {
    Refuse(res, 400,
           "expected \"path\" (the file in the content folder) and \"version\" (as read; \"\" for a new file)");
    return;
  }
  fs::path file;
  std::string error;
  if (!ConfinePath(config_.contentDir, path, false, file, error)) {
    Refuse(res, 403, error);
    return;
  }
  if (!EndsWith(path, ".json")) {
    Refuse(res, 403, "the editor writes only .json content files, got '" + path.substr(0, 80) + "'");
    return;
  }
  std::error_code ec;
  // The overload with an error code does not throw; a failed query counts as a file that does not
  // exist.
  const bool exists = fs::exists(file, ec);
  std::string current;
  if (exists && !Slurp(file, current)) {
    Refuse(res, 500, "cannot read " + path);
    return;
  }
  // A missing file has the version "", so sending "" means creating the file. Against an existing
  // file "" is a conflict, and so is an old hash against a file deleted since.
  const std::string currentVersion = exists ? VersionOf(current) : "";
  if (version != currentVersion) {
    SendJson(res, 409,
             {{"error", exists ? path + " changed on disk since the editor read it; reload it before saving (nothing "
                                        "was written)"
                               : path + " no longer exists on disk; reload before saving (nothing was written)"},
              {"version", currentVersion}});
    return;
  }
  std::string draft;
  if (!DraftText(body, current, draft, error)) {
    Refuse(res, 400, path + ": " + error);
    return;
  }
  // Nothing to save: the file keeps its timestamp and the content check is skipped. An empty draft
  // for a new file does not end here, because `exists` is false.
  if (exists && draft == current) {
    SendJson(res, 200, {{"path", path}, {"version", currentVersion}, {"changed", false}});
    return;
  }
  try {
    // Parsed only for the exception, whose message tells where the text breaks. A draft sent as
    // "text" has not been parsed before this point.
    const Json parsed = Json::parse(draft);
  } catch (const Json::exception& e) {
    Refuse(res, 422, path + ": expected valid JSON, nothing was written (" + e.what() + ")");
    return;
  }
  std::vector<CheckProblem> after;
  // False means that the check itself could not be done, hence 500. Problems found in the draft
  // are no failure here; they arrive in `after`.
  if (!CheckDraft(config_.contentDir, path, draft, *types_, after, error)) {
    Refuse(res, 500, error);
    return;
  }
  // A save may keep problems the folder already has, but adds none.
  std::set<ProblemKey> before;
  // The draft is not on disk yet, so this is the folder as it was before the save. With problems A
  // and B before, and B and C after, only C is new and stops the save.
  for (const CheckProblem& p : CheckFolder(config_.contentDir, *types_)) before.insert({p.file, p.pointer, p.message});
  std::vector<CheckProblem> added;
  for (const CheckProblem& p : after)
    if (!before.count({p.file, p.pointer, p.message})) added.push_back(p);
  if (!added.empty()) {
    SendJson(res, 422,
             {{"error", path + ": the save would add " + std::to_string(added.size()) +
                            " content problem(s); nothing was written"},
              {"problems", ProblemsJson(added)}});
    return;
  }
  if (!WriteFileAtomically(file, draft, error)) {
    Refuse(res, 500, error);
    return;
  }
  // The new version lets the page save again without reading the file back. Problems that were
  // there before are still reported.
  SendJson(res, 200,
           {{"path", path}, {"version", VersionOf(draft)}, {"changed", true}, {"problems", ProblemsJson(after)}});
}

void EditServer::Check(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(content_);
  // Without a body the folder is checked as it stands on disk. With one, the draft is checked in
  // place of the file and nothing is written, so no version is asked for.
  if (req.method == "GET" || req.body.empty()) {
    SendJson(res, 200, {{"problems", ProblemsJson(CheckFolder(config_.contentDir, *types_))}});
    return;
  }
  Json body;
  if (!BodyObject(req, res, body)) return;
  bool ok = true;
  const std::string path = StringMember(body, "path", ok);
  fs::path file;
  std::string error, current, draft;
  // `error` stays empty when "path" is missing or has the wrong extension, which is why the answer
  // below has a text of its own for that case.
  if (!ok || !ConfinePath(config_.contentDir, path, false, file, error) || !EndsWith(path, ".json")) {
    Refuse(res, 403, error.empty() ? "expected \"path\", a .json file in the content folder" : error);
    return;
  }
  std::error_code ec;
  // A missing file is no error: `current` stays empty, and a new file sent as "text" can be
  // checked before its first save.
  if (fs::exists(file, ec) && !Slurp(file, current)) {
    Refuse(res, 500, "cannot read " + path);
    return;
  }
  if (!DraftText(body, current, draft, error)) {
    Refuse(res, 400, path + ": " + error);
    return;
  }
  std::vector<CheckProblem> problems;
  if (!CheckDraft(config_.contentDir, path, draft, *types_, problems, error)) {
    Refuse(res, 500, error);
    return;
  }
  SendJson(res, 200, {{"problems", ProblemsJson(problems)}});
}

void EditServer::Versions(httplib::Response& res) {
  std::lock_guard lock(content_);
  Json versions = Json::object();
  std::error_code ec;
  // The error-code forms keep the walk from throwing. When a step of the walk fails, the loop ends
  // and the versions found so far are sent.
  for (auto it = fs::recursive_directory_iterator(config_.contentDir, ec); !ec && it != fs::end(it); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name.front() == '.') {
      // Without this the walk would skip the hidden folder's own entry but still go into it.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (!EndsWith(name, ".json")) continue;
    // Relative with forward slashes, as in "scenes/a.json", the same form in which the page sends
    // "path".
    const std::string rel = fs::relative(it->path(), config_.contentDir, ec).generic_string();
    fs::path file;
    std::string error, text;
    // A file that is refused or cannot be read is left out of the answer; the others still go
    // through.
    if (ConfinePath(config_.contentDir, rel, true, file, error) && Slurp(file, text)) versions[rel] = VersionOf(text);
  }
  SendJson(res, 200, {{"versions", versions}});
}

void EditServer::Schema(httplib::Response& res) {
  // Making the schemas loads the whole content folder, so it must not run in the middle of a save.
  std::lock_guard lock(content_);
  SendJson(res, 200, EditorSchemas(config_.contentDir, *types_));
}

// Plays the saved files, not the page's unsaved edits; one try at a time, never under the content
// lock, so the page stays usable while a level plays.
void EditServer::Try(const httplib::Request& req, httplib::Response& res) {
  Json body;
  if (!BodyObject(req, res, body)) return;
  Json answer;
  const int status = try_->Run(body, answer);
  SendJson(res, status, answer);
}

// three.js's build folder: beside the installed page, or where tools/edit-deps put it in the source tree.
void EditServer::Library(const httplib::Request& req, httplib::Response& res) {
  const std::string name = req.path.substr(std::string("/three/").size());
  std::error_code ec;
  fs::path dir = config_.pageDir / "three";
  // For a page folder "edit/page" without a "three" folder inside, this gives
  // "edit/three/node_modules/three/build".
  if (!fs::is_directory(dir, ec)) dir = config_.pageDir.parent_path() / "three" / "node_modules" / "three" / "build";
  fs::path file;
  std::string error, text;
  if (!ConfinePath(dir, name, true, file, error) || !Slurp(file, text)) {
    Refuse(res, 404, "no library file " + name.substr(0, 80) + " (tools/edit-deps installs three.js)");
    return;
  }
  res.set_content(text, ContentTypeOf(file));
}

void EditServer::Stops(const httplib::Request& req, httplib::Response& res) {
  const std::string scene = req.get_param_value("scene");
  // Only digits pass, so "-1" and "+2" are refused, and four of them at most keep the value within
  // 0 to 9999, where std::stoi below cannot throw.
  if (scene.empty() || scene.size() > 4 || scene.find_first_not_of("0123456789") != std::string::npos) {
    Refuse(res, 400, "expected ?scene=N, the level's index in the build, got '" + scene.substr(0, 20) + "'");
    return;
  }
  StopViewsRequest request;
  // The level is played by this same program, started from its own path, on the saved content
  // folder. No content lock is taken, so other requests are not held up meanwhile.
  request.executable = OwnExecutable();
  request.contentDir = config_.contentDir;
  request.scene = std::stoi(scene);
  Json out;
  std::string error;
  // The empty path is tested first, so StopViews is not called without a program to start.
  if (request.executable.empty() || !StopViews(request, out, error)) {
    Refuse(res, 500, request.executable.empty() ? "cannot tell where this program is to play the level" : error);
    return;
  }
  SendJson(res, 200, out);
}
