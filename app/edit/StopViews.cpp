/*
 * Plays one scene in a child process and turns the logs of that run into one JSON description of
 * its stops. StopViews makes a scratch folder, runs the executable through RunCapped, has
 * StopViewsFromRun read the logs, and then deletes the folder. The logs are joined in two ways:
 * the events give each stop's frame, by which the trace is matched, while the staging log is
 * matched by scene and stop number.
 */
#include "app/edit/StopViews.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "app/Trace.h"

extern char** environ;

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Each line of `path` that parses as a JSON object; a line that does not is skipped (the run may
// have been cut short mid-line).
template <typename F>
bool EachLine(const fs::path& path, F&& each) {
  std::ifstream in(path);
  // False only when the file cannot be opened; an empty file still counts as read. Only the events
  // log is required: the caller ignores this result for the trace and the staging log.
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_object()) each(j);
  }
  return true;
}

// Runs `argv` with its output in `log`, killed after `limitMs`; the exit status, 128 + signal when
// killed, -1 when it could not start.
int RunCapped(const std::vector<std::string>& argv, const fs::path& log, int limitMs, bool& timedOut) {
  // The pointers refer to the strings in `argv`, which must outlive the spawn call, and
  // posix_spawn needs the closing null to find the end of the list.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Only the error output is kept, as FirstLine takes the reason for a failure from it. Input
  // comes from /dev/null, so the child cannot wait on a terminal.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int status = 0;
  timedOut = false;
  // With WNOHANG, waitpid returns 0 while the child still runs, so this polls about every 10 ms
  // until it ends or the deadline passes.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      kill(pid, SIGKILL);
      // Waits for the killed child so that no zombie is left and `status` records the signal:
      // SIGKILL is 9, which gives 137 below.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line the play wrote on its error output: what went wrong.
std::string FirstLine(const fs::path& log) {
  std::ifstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) return line.substr(0, 300);
  return "it said nothing";
}

}  // namespace

bool StopViewsFromRun(const fs::path& events, const fs::path& trace, const fs::path& staging, Json& out,
                      std::string& error) {
  std::map<long long, int> stopAt;  // frame -> stop
  std::string scene;
  bool levelSeen = false;
  // Only the records before the first "level" line count; of several "scene" lines before it, the
  // last one names the scene.
  if (!EachLine(events, [&](const Json& r) {
        const std::string kind = r.value("kind", "");
        if (kind == "scene" && !levelSeen) scene = r.value("name", "");
        if (kind == "level") levelSeen = true;
        if (kind == "stop" && !levelSeen) stopAt[r.value("frame", -1LL)] = r.value("stop", 0);
      })) {
    error = "the play wrote no run log";
    return false;
  }
  std::map<int, Json> stops;
  // The map is keyed by stop number, so the output is in that order whatever the order of the log.
  // A stop logged at two frames keeps the higher "frame", because `stopAt` is walked upwards.
  for (const auto& [frame, stop] : stopAt) stops[stop] = {{"stop", stop}, {"frame", frame}, {"camera", nullptr}};
  EachLine(trace, [&](const Json& t) {
    // If stop 2 was logged at frame 120, the trace line of frame 120 fills stops[2]; lines of
    // frames without a stop are passed over.
    const auto at = stopAt.find(t.value("frame", -1LL));
    if (at == stopAt.end()) return;
    Json& view = stops[at->second];
    view["camera"] = t.value("camera", Json());
    view["characters"] = Json::array();
    for (const Json& c : t.value("characters", Json::array()))
      view["characters"].push_back(
          {{"name", c.value("name", "")}, {"kind", c.value("kind", "")}, {"position", c.value("position", Json())}});
  });
  EachLine(staging, [&](const Json& s) {
    const int stop = s.value("stop", 0);
    // The count test matters because stops[stop] would otherwise create a view for a stop the
    // events never named.
    if (s.value("scene", "") != scene || !stops.count(stop)) return;
    stops[stop]["area"] = s.value("area", Json());
    stops[stop]["actedOn"] = s.value("actedOn", Json::array());
  });
  out = {{"scene", scene}, {"canvas", {TraceFile::kCanvasWidth, TraceFile::kCanvasHeight}}, {"stops", Json::array()}};
  for (auto& [stop, view] : stops) {
    // Gives each view both members even when the staging log had no line for its stop.
    if (!view.contains("area")) view["area"] = nullptr;
    if (!view.contains("actedOn")) view["actedOn"] = Json::array();
    out["stops"].push_back(std::move(view));
  }
  return true;
}

bool StopViews(const StopViewsRequest& request, Json& out, std::string& error) {
  std::error_code ec;
  fs::path scratch = fs::temp_directory_path(ec) / "freezeframe-edit-XXXXXX";
  std::string pattern = scratch.string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer; `pattern` then
  // holds the real folder name.
  if (ec || !mkdtemp(pattern.data())) {
    error = "cannot make a scratch folder for the play";
    return false;
  }
  scratch = pattern;
  const fs::path events = scratch / "events.jsonl", trace = scratch / "trace.jsonl",
                 staging = scratch / "staging.jsonl", log = scratch / "stderr.txt";
  const std::vector<std::string> argv = {request.executable, "run",
                                         "--scene",          std::to_string(request.scene),
                                         "--policy",         "correct",
                                         "--content",        request.contentDir.string(),
                                         "--data-dir",       (scratch / "data").string(),
                                         "--events",         events.string(),
                                         "--trace",          trace.string(),
                                         "--staging",        staging.string()};
  bool timedOut = false;
  const int status = RunCapped(argv, log, request.timeLimitMs, timedOut);
  bool ok = false;
  // The time limit is tested before the status, because a killed run also has a non-zero status
  // and would be reported as a plain failure.
  if (status < 0) error = "cannot start " + request.executable;
  else if (timedOut)
    error = "the play of scene " + std::to_string(request.scene) + " took longer than " +
            std::to_string(request.timeLimitMs / 1000) + " s and was stopped";
  else if (status != 0) error = "the play of scene " + std::to_string(request.scene) + " failed: " + FirstLine(log);
  else ok = StopViewsFromRun(events, trace, staging, out, error);
  // Must come after the logs and the error output have been read. It runs on failure as well, and
  // an error in the removal does not change the result.
  fs::remove_all(scratch, ec);
  return ok;
}
