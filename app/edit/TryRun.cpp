/*
 * Turns a JSON request from the editor's page into one play of the game in a child process, and
 * its output into a JSON answer. TryRunner::Run drives it: the body is checked, an argument list
 * is built, the child is started and polled, and the files it wrote are read back. One mutex lets
 * a single try through at a time, and an atomic flag, polled while the child runs, stops it early.
 * The files live in a temporary folder that lasts as long as the call, so they are read into the
 * answer before Run returns.
 */
#include "app/edit/TryRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Frames of play before a run is cut off: five minutes, as verify allows a wrong answer.
constexpr long kMaxTryFrames = 5 * 60 * 60;
// Every other frame: smooth to scrub, half the answer of every frame.
constexpr int kTraceEvery = 2;
// 64 MiB: what one file may add to the editor's memory, however much the child wrote.
constexpr size_t kMaxReadBytes = size_t{64} << 20;

// Accepts integers from 1 to INT_MAX and leaves `out` alone otherwise. 2.0 is refused because JSON
// stores it as a float.
bool WholeFrom1(const Json& j, int& out) {
  if (!j.is_number_integer()) return false;
  const long long n = j.get<long long>();
  if (n < 1 || n > INT_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

// A missing file gives an empty string, the same as an empty one. The size is taken first and the
// text is then cut to the bytes really read.
std::string ReadCapped(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text(std::min<uintmax_t>(size, kMaxReadBytes), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// One JSON object per line; a line that does not parse (a run cut off mid-write) ends the list.
Json JsonLines(const fs::path& file) {
  // A file cut at the read cap can also end in half a line, which stops the list in the same way.
  // Parsing runs with exceptions off, so bad text comes back as a discarded value.
  Json list = Json::array();
  std::istringstream lines(ReadCapped(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) break;
    list.push_back(std::move(j));
  }
  return list;
}

// A private folder for one try's save and files, removed when the try is answered.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern = (fs::temp_directory_path() / "freezeframe-try-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in `pattern`. On failure path_ stays empty,
    // which Run tests and the destructor skips.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~WorkDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // Two copies would both delete the same folder.
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The first play of the level, to its result and a second after: a lost level is retried by the
// run until its frame cap, and those retries are not what the designer tried.
void KeepFirstPlay(Json& events, Json& trace) {
  long end = -1;
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].value("kind", "") == "level") {
      end = events[i].value("frame", 0L);
      // Everything after the first "level" event goes. The loop must stop here, since the erase
      // has changed the array it walks.
      events.erase(events.begin() + static_cast<long>(i) + 1, events.end());
      break;
    }
  // With no "level" event, as when the play was cut off, both lists stay whole.
  if (end < 0) return;
  Json kept = Json::array();
  // A level that ended at frame 600 keeps trace frames up to 660.
  for (Json& frame : trace)
    if (frame.value("frame", 0L) <= end + 60) kept.push_back(std::move(frame));
  trace = std::move(kept);
}

}  // namespace

// Fills a local request and moves it to `out` only when every part has passed, so a refused body
// leaves `out` untouched. Missing optional parts keep the defaults of TryRequest.
bool ParseTryRequest(const Json& body, TryRequest& out, std::string& error) {
  TryRequest r;
  if (!body.is_object() || !body.contains("scene") || !WholeFrom1(body["scene"], r.scene)) {
    error = "expected \"scene\": the level's index in the build, a whole number from 1";
    return false;
  }
  if (const auto mode = body.find("mode"); mode != body.end()) {
    // A value that is not a string compares unequal to both words, so it is refused here too.
    if (*mode != "run" && *mode != "verify") {
      error = "expected \"mode\" to be \"run\" or \"verify\"";
      return false;
    }
    r.verify = *mode == "verify";
  }
  if (const auto policy = body.find("policy"); policy != body.end()) {
    if (*policy != "correct" && *policy != "wrong" && *policy != "random" && *policy != "timeout") {
      error = "expected \"policy\" to be \"correct\", \"wrong\", \"random\" or \"timeout\"";
      return false;
    }
    r.policy = policy->get<std::string>();
  }
  if (const auto answers = body.find("answers"); answers != body.end()) {
    if (!answers->is_object()) {
      error = "expected \"answers\" to be an object of stop to option, like {\"1\": 2}";
      return false;
    }
    for (const auto& [key, value] : answers->items()) {
      int stop = 0, option = 0;
      // Nine digits at most keep std::stoi in range: 999999999 fits an int, while ten digits might
      // not.
      const bool digits = !key.empty() && key.size() <= 9 && key.find_first_not_of("0123456789") == std::string::npos;
      if (digits) stop = std::stoi(key);
      if (!digits || stop < 1 || !WholeFrom1(value, option)) {
        error = "expected each answer to be \"stop\": option, whole numbers from 1 (got \"" + key.substr(0, 20) + "\")";
        return false;
      }
      // Keys such as "1" and "01" name the same stop; the later one wins.
      r.answers[stop] = option;
    }
  }
  out = std::move(r);
  return true;
}

// Verify uses only the scene; the policy, answers and work folder matter to a run alone. Answers
// {1: 2, 3: 1} become the single argument "1:2,3:1", in stop order because the map is sorted.
std::vector<std::string> TryArguments(const TryRequest& request, const fs::path& exe, const fs::path& content,
                                      const fs::path& work) {
  const std::string scene = std::to_string(request.scene);
  if (request.verify) return {exe.string(), "verify", "--scene", scene, "--content", content.string(), "--jobs", "2"};
  std::vector<std::string> args = {exe.string(),    "run",
                                   "--policy",      request.policy,
                                   "--scene",       scene,
                                   "--content",     content.string(),
                                   "--data-dir",    (work / "data").string(),
                                   "--events",      (work / "events.jsonl").string(),
                                   "--trace",       (work / "trace.jsonl").string(),
                                   "--trace-every", std::to_string(kTraceEvery),
                                   "--frames",      std::to_string(kMaxTryFrames)};
  if (!request.answers.empty()) {
    std::string list;
    for (const auto& [stop, option] : request.answers)
      list += (list.empty() ? "" : ",") + std::to_string(stop) + ":" + std::to_string(option);
    args.push_back("--answers");
    args.push_back(list);
  }
  return args;
}

TryChild RunTryChild(const std::vector<std::string>& args, const fs::path& outputFile, double seconds,
                     const std::atomic<bool>* cancel) {
  TryChild result;
  std::vector<char*> argv;
  // The pointers refer to the strings in `args`, which must stay unchanged until the spawn
  // returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order added. Output is opened as 1 before 2 is duplicated from it, so
  // both share one file position and do not overwrite each other.
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The editor's sockets stay with the editor: a child must not keep its port open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own group, so a time-out also ends the plays verify starts.
  posix_spawnattr_setpgroup(&attr, 0);
  // The editor blocks SIGINT and SIGTERM for its watcher; the child must not inherit that.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // Without these flags the group and signal mask set above would be ignored.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return result;
  result.started = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (true) {
    // Polls without blocking, so the deadline and `cancel` are looked at about every 20 ms.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline || (cancel && cancel->load())) {
      result.timedOut = true;
      // The child leads its own group, so its pid is also the group's id and the minus sign
      // addresses the whole group. The blocking wait then reaps the child. A cancel is reported as
      // timedOut as well.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Plays verify started may outlive it for a moment; none is left behind.
  kill(-pid, SIGKILL);
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = ReadCapped(outputFile);
  return result;
}

TryRunner::TryRunner(fs::path exe, fs::path content, double seconds)
    : exe_(std::move(exe)), content_(std::move(content)), seconds_(seconds) {}

int TryRunner::Run(const Json& body, Json& out) {
  TryRequest request;
  std::string error;
  if (!ParseTryRequest(body, request, error)) {
    out = {{"error", error}};
    return 400;
  }
  // Does not wait: a second request gets 409 at once. The lock is held to the end of the call, and
  // `work`, declared later, is destroyed first, so the folder is gone before another try can
  // begin.
  std::unique_lock lock(busy_, std::try_to_lock);
  if (!lock) {
    out = {{"error", "a try is already running; wait for it to end"}};
    return 409;
  }
  if (cancel_) {
    out = {{"error", "the editor is stopping"}};
    return 503;
  }
  std::error_code ec;
  if (exe_.empty() || !fs::is_regular_file(exe_, ec)) {
    out = {{"error", "this editor cannot find the game's executable to play the level"}};
    return 500;
  }
  WorkDir work;
  if (work.path().empty()) {
    out = {{"error", "cannot make a folder for the try in " + fs::temp_directory_path().string()}};
    return 500;
  }
  const TryChild child =
      RunTryChild(TryArguments(request, exe_, content_, work.path()), work.path() / "output.txt", seconds_, &cancel_);
  if (!child.started) {
    out = {{"error", "cannot start " + exe_.string()}};
    return 500;
  }
  out = {{"mode", request.verify ? "verify" : "run"},
         {"scene", request.scene},
         {"exitStatus", child.exitStatus},
         {"timedOut", child.timedOut}};
  if (request.verify) {
    out["report"] = child.output;
  } else {
    out["log"] = child.output;
    Json events = JsonLines(work.path() / "events.jsonl"), trace = JsonLines(work.path() / "trace.jsonl");
    KeepFirstPlay(events, trace);
    out["events"] = std::move(events);
    out["trace"] = std::move(trace);
  }
  // A try that was stopped or refused still answers 200, with "error" beside whatever output was
  // collected. `cancel_` is what tells a stopping editor from a passed deadline.
  if (child.timedOut && cancel_) out["error"] = "the try was stopped: the editor is stopping";
  else if (child.timedOut)
    out["error"] = "the try was stopped after " + std::to_string(static_cast<int>(seconds_)) + " seconds";
  else if (child.exitStatus == 2) out["error"] = "the game refused the try: " + child.output.substr(0, 400);
  return 200;
}
