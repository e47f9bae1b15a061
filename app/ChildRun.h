#pragma once
#include <functional>
#include <string>
#include <vector>

// The outcome of one child process.
struct ChildResult {
  int status = -1;  // exit status; 128 + signal when killed; -1 when it could not start
  std::string out, err;
};

// Runs `argv` (argv[0] is the program's path) as a child process with its own argument list,
// never through a shell, its output caught in files under `scratchDir`; waits for it.
ChildResult RunChild(const std::vector<std::string>& argv, const std::string& scratchDir);

// Calls `work(k)` for every k below `count` on up to `jobs` threads (at least one).
void ForEachInParallel(int count, int jobs, const std::function<void(int)>& work);

// The path of the running executable, "" when the system does not say.
std::string OwnExecutable();
