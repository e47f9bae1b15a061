/*
 * Starts the built executable as a child process and hands back its exit status, stdout and
 * stderr, next to helpers for files, content copies and scene numbers. RunApp sends the child's
 * output to two temporary files and reads them once it has ended. When root asks for an
 * unprivileged run, the program comes from a copy made once and shared by later runs.
 * UnprivilegedRunBlocked tells beforehand whether that copy can serve, since RunApp throws if it
 * cannot.
 */
#include "tests/app/AppProcess.h"

#include <algorithm>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/engine/services/TempDir.h"

namespace apptest {
namespace fs = std::filesystem;

namespace {
constexpr uid_t kNobody = 65534;

// The nobody user cannot reach an executable in a folder only its owner may enter (a clone in a
// home folder often is), so it runs a copy in a temporary folder anyone may enter.
struct ReachableCopy {
  engine::test::TempDir dir;
  std::string path;
  std::string blocked;  // why the copy cannot serve, if it cannot

  ReachableCopy() {
    const std::string to = dir / "freezeframe";
    std::error_code ec;
    // A hard link costs no copying but cannot cross file systems; copy_file then tries again and
    // resets ec.
    fs::create_hard_link(FF_APP_BINARY, to, ec);
    if (ec) fs::copy_file(FF_APP_BINARY, to, ec);
    if (ec || chmod(dir.path().c_str(), 0755) != 0 || chmod(to.c_str(), 0755) != 0) {
      blocked = "cannot place a copy of " + std::string(FF_APP_BINARY) + " in " + dir.path();
      return;
    }
    path = to;
    // Entering the folder takes the execute bit for others on every folder above it, so the walk
    // goes up to the root.
    for (fs::path p = fs::path(dir.path()).parent_path(); !p.empty(); p = p.parent_path()) {
      struct stat st {};
      if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) {
        blocked = "the temporary folder " + dir.path() + " lies in " + p.string() + ", which other users may not enter";
        return;
      }
      // The root is its own parent, so the walk would not end without this.
      if (p == p.parent_path()) break;
    }
  }
};

const ReachableCopy& Reachable() {
  static const ReachableCopy copy;
  return copy;
}

std::string TempFile() {
  std::string pattern = (fs::temp_directory_path() / "ff-app-out-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot create a temporary file");
  close(fd);
  return pattern;
}
}  // namespace

std::string UnprivilegedRunBlocked() { return getuid() == 0 ? Reachable().blocked : std::string(); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

size_t Occurrences(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  // Matches do not overlap: "aa" occurs once in "aaa". The fragment must not be empty, as the
  // search moves on by its length.
  for (size_t p = text.find(fragment); p != std::string::npos; p = text.find(fragment, p + fragment.size())) ++n;
  return n;
}

AppResult RunApp(const AppRun& run) {
  const std::string outPath = TempFile(), errPath = TempFile();
  const bool demote = run.asNobody && getuid() == 0;
  if (demote && !Reachable().blocked.empty()) throw std::runtime_error(Reachable().blocked);
  std::vector<std::string> argv{demote ? Reachable().path : std::string(FF_APP_BINARY)};
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Opened before the user changes, because mkstemp gives the files to their owner alone; open
    // descriptors outlive the change.
    const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(120);
    // A test that forgets --data-dir must never reach a real save.
    setenv("XDG_DATA_HOME", "/nonexistent/ff-test-data-home", 1);
    // Groups go first and the uid last: after setuid the process may no longer change its groups.
    if (demote && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(121);
    execv(cargv[0], cargv.data());
    // Reached only if execv fails. The child leaves with _exit so that it does not flush buffers
    // or run exit handlers inherited from the test.
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  AppResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return r;
}

std::string CopyContent(const std::string& dir, const std::string& file, const std::string& find,
                        const std::string& replace) {
  const fs::path to = fs::path(dir) / "content";
  fs::copy(fs::path(FF_SOURCE_DIR) / "content", to, fs::copy_options::recursive);
  if (!file.empty()) {
    const std::string path = (to / file).string();
    std::string text = ReadFile(path);
    const size_t at = text.find(find);
    // The second search starts one character further on, so a repeated match is refused and the
    // edit cannot land in the wrong place.
    if (at == std::string::npos || text.find(find, at + 1) != std::string::npos)
      throw std::runtime_error(file + ": expected exactly one '" + find + "'");
    text.replace(at, find.size(), replace);
    WriteFile(path, text);
  }
  return to.string();
}

int LevelScenes() {
  // build.json is one list of scene names: count its strings.
  const std::string text = ReadFile(std::string(FF_SOURCE_DIR) + "/content/build.json");
  const size_t open = text.find('['), close = text.find(']');
  if (open == std::string::npos || close == std::string::npos) return 0;
  const std::string list = text.substr(open, close - open);
  // Three names hold six quotes, which makes 3, less the boot scene 2.
  return static_cast<int>(std::count(list.begin(), list.end(), '"') / 2) - 1;
}

int SceneAfter(int scene) { return scene + 1 <= LevelScenes() ? scene + 1 : 2; }

}  // namespace apptest
