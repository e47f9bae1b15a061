// `freezeframe edit` as a designer runs it: killed in the middle of saves it leaves whole files,
// and Ctrl-C stops it cleanly.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"

// Runs the real editor binary as a child process and watches it from outside: its exit status, its
// printed URL and the files it leaves behind. EditorProcess spawns the child, reads the first line
// of its output through a pipe and takes the port and token from it, which the HTTP helpers then
// use. Tests check ready() first, then send requests, signal the child and collect its status with
// Wait().
extern char** environ;

namespace {

using Json = nlohmann::ordered_json;

// The editor as a child process; the URL it prints tells the port and the token.
class EditorProcess {
 public:
  // Blocks until the child has printed one line or closed its output. On each early return port_
  // stays 0, so ready() reports the failure and the constructor needs no exception.
  explicit EditorProcess(const std::string& content, std::vector<std::string> extra = {},
                         std::vector<std::string> env = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end of the pipe becomes the child's standard output, and the child gives up the
    // read end, which only the parent uses.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {FF_APP_BINARY, "edit", "--content", content};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv, envp;
    // argv holds pointers into the strings of args, so args must not change from here on. The
    // closing nullptr marks the end of the list for posix_spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The inherited variables go in before any pointer is taken, because growing env can move its
    // strings. The caller's entries stay in front, so a lookup that takes the first match finds
    // the caller's PATH.
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, FF_APP_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's own write end is closed by now, so a child that exits without printing a
    // newline ends the loop below with end of file instead of hanging it.
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const std::string host = "http://127.0.0.1:";
    const size_t token = line.find("/?token=");
    if (line.rfind(host, 0) != 0 || token == std::string::npos) return;
    port_ = std::stoi(line.substr(host.size(), token - host.size()));
    token_ = line.substr(token + 8);
  }
  ~EditorProcess() {
    // After a failed spawn pid_ is -1, which kill would take as every process it may signal. A
    // reaped pid may already belong to another process, so that is skipped too.
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }

  bool ready() const { return port_ > 0 && token_.size() == 64; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  // Folds both ways of ending into one number, as a shell does: a normal exit gives its own code,
  // and death by SIGKILL (9) gives 128 + 9 = 137. Call it once per child, since a second waitpid
  // would find nothing to collect.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  httplib::Result Post(const std::string& path, const Json& body) const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(2);
    return client.Post(path, Headers(), body.dump(), "application/json");
  }
  httplib::Result Get(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    return client.Get(path, Headers());
  }

 private:
  httplib::Headers Headers() const { return {{"Cookie", "freezeframe_edit_" + std::to_string(port_) + "=" + token_}}; }

  pid_t pid_ = -1;
  bool reaped_ = false;
  int port_ = 0;
  std::string token_;
};

// An empty string stands for a failed read or save, which the caller can test without touching the
// body.
std::string VersionIn(const httplib::Result& res) {
  if (!res || res->status != 200) return {};
  return Json::parse(res->body)["version"].get<std::string>();
}

TEST(EditProcess, KilledDuringSavesLeavesTheOldFileOrTheNewOneNeverATornOne) {
  engine::test::TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  const std::string file = content + "/scenes/level01.json";
  const std::string a = apptest::ReadFile(file);
  // The other version is larger, so a torn write would show as neither.
  std::string b = a;
  // Both texts are 17 characters, so this changes the content and not the length. The padding
  // below goes in front of the last brace, where JSON allows spaces, and makes b exactly 20000
  // bytes longer than a.
  b.replace(b.find("\"fieldOfView\": 60"), 17, "\"fieldOfView\": 61");
  b.replace(b.rfind('}'), 1, std::string(20000, ' ') + "}");

  // The content folder is shared by all rounds, so a round starts from whichever version survived
  // the last kill and asks for its version anew. The delay before the kill grows from 30 ms to 30
  // + 37 * 7 = 289 ms.
  for (int round = 0; round < 8; ++round) {
    EditorProcess editor(content);
    ASSERT_TRUE(editor.ready()) << "round " << round;
    std::string version = VersionIn(editor.Get("/api/file?path=scenes/level01.json"));
    ASSERT_FALSE(version.empty());
    // The assertions that can leave the test come before the thread starts: returning with a
    // thread still joinable would end the whole program.
    std::atomic<bool> stop{false};
    std::thread saver([&] {
      for (int i = 0; !stop; ++i) {
        const auto res = editor.Post(
            "/api/file", Json{{"path", "scenes/level01.json"}, {"version", version}, {"text", i % 2 ? a : b}});
        if (!res) return;  // killed
        // Each accepted save returns the version that the next one must name, which keeps the loop
        // writing b, a, b and so on.
        if (res->status == 200) version = VersionIn(res);
      }
    });
    // Each round kills at another moment of the save loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * round));
    editor.Signal(SIGKILL);
    // Waiting first makes sure the child is gone, and joining ends the saver, so nothing can touch
    // the file when it is read below.
    EXPECT_EQ(editor.Wait(), 128 + SIGKILL);
    stop = true;
    saver.join();
    const std::string now = apptest::ReadFile(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": a file of " << now.size() << " bytes";
  }
}

TEST(EditProcess, StopsCleanlyOnInterruptAndTerminate) {
  engine::test::TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  for (int signal : {SIGINT, SIGTERM}) {
    EditorProcess editor(content);
    ASSERT_TRUE(editor.ready());
    const auto res = editor.Get("/api/scenes");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    editor.Signal(signal);
    // A child that died of the signal would give 130 or 143 here, so 0 shows that it caught the
    // signal and returned normally.
    EXPECT_EQ(editor.Wait(), 0) << "signal " << signal;
  }
}

TEST(EditProcess, OpensTheBrowserWithTheUrlAsOneArgumentNotThroughAShell) {
  engine::test::TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  // A stand-in for the desktop's opener that notes what it was given, one argument a line.
  const std::string bin = dir / "bin", seen = dir / "seen";
  std::filesystem::create_directories(bin);
  apptest::WriteFile(bin + "/xdg-open",
                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >>'" + seen + "'; done\n");
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  EditorProcess editor(content, {"--open"}, {"PATH=" + bin + ":/usr/bin:/bin"});
  ASSERT_TRUE(editor.ready());
  // The opener may finish after the URL is printed, so this polls for about 10 seconds at most
  // (1000 times 10 ms).
  for (int i = 0; i < 1000 && apptest::ReadFile(seen).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(apptest::ReadFile(seen), editor.url() + "\n");
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 0);
}

TEST(EditProcess, RefusesAFolderWithoutABuildList) {
  engine::test::TempDir dir;
  const apptest::AppResult run = apptest::RunApp({"edit", "--content", dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("build.json: there is no build list"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

// Try plays with the editor's own executable, found without the page or the shell naming it.
TEST(EditProcess, TriesALevelWithItsOwnExecutable) {
  engine::test::TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  EditorProcess editor(content);
  ASSERT_TRUE(editor.ready());
  const auto res = editor.Post("/api/try", Json{{"scene", 1}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const Json body = Json::parse(res->body);
  // Status 200 only says that the request was carried out. How the played level ended is told by
  // exitStatus and by the last event, and events must not be empty before back() is called.
  EXPECT_EQ(body["exitStatus"], 0) << body.value("log", "");
  ASSERT_FALSE(body["events"].empty());
  EXPECT_EQ(body["events"].back()["result"], "won");
  editor.Signal(SIGTERM);
  EXPECT_EQ(editor.Wait(), 0);
}

}  // namespace
