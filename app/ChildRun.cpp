/*
 * Runs a child process with its output sent to files, spreads numbered work over threads and finds
 * the running binary. RunChild reads the two output files back only after the wait, and it uses
 * the same file names on every call, so calls that run at once need separate scratch folders.
 */
#include "app/ChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv, const std::string& scratchDir) {
  ChildResult r;
  if (argv.empty()) return r;
  const std::string outPath = scratchDir + "/stdout", errPath = scratchDir + "/stderr";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  // posix_spawn takes writable char pointers. These point into `args`, which must stay alive and
  // unchanged until the call is over.
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, cargs[0], &files, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    r.err = argv[0] + ": cannot start it";
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that exits with 3 gives 3; one killed by signal 9 gives 128 + 9 = 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

void ForEachInParallel(int count, int jobs, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  const auto worker = [&] {
    // The atomic increment hands each index to one thread only, and a slow item holds up just the
    // thread that took it.
    for (int k; (k = next++) < count;) work(k);
  };
  std::vector<std::thread> threads;
  // The calling thread works too, hence the start at 1: 4 jobs and 3 items start 2 extra threads.
  for (int t = 1; t < std::min(std::max(jobs, 1), count); ++t) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
}

std::string OwnExecutable() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}
