#pragma once
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// What the page asks Try to play: one level of the build, verified or run with chosen answers.
struct TryRequest {
  int scene = 0;        // level scene of the build, from 1
  bool verify = false;  // `verify --scene N` instead of one `run`
  std::string policy = "correct";
  std::map<int, int> answers;  // stop -> option, both from 1
};

// Reads the page's request ({"scene", "mode": "run"|"verify", "policy", "answers"}); false with
// what was expected. Only these checked values ever reach the child's argument list.
bool ParseTryRequest(const nlohmann::ordered_json& body, TryRequest& out, std::string& error);

// The child's argument list (argv[0] is `exe`), writing its files into `work`.
std::vector<std::string> TryArguments(const TryRequest& request, const std::filesystem::path& exe,
                                      const std::filesystem::path& content, const std::filesystem::path& work);

struct TryChild {
  bool started = false;
  bool timedOut = false;
  int exitStatus = -1;  // -1 when killed by a signal
  std::string output;   // stdout and stderr, interleaved as written
};

// Starts `args` (no shell, its own process group), waits at most `seconds`, then kills the group.
// A set `cancel` ends it early the same way.
TryChild RunTryChild(const std::vector<std::string>& args, const std::filesystem::path& outputFile, double seconds,
                     const std::atomic<bool>* cancel = nullptr);

// Runs one try at a time of the game binary `exe` over `content`; answers the page's JSON.
class TryRunner {
 public:
  TryRunner(std::filesystem::path exe, std::filesystem::path content, double seconds = 120);
  // The HTTP status and the body: {"mode", "exitStatus", "timedOut", "log", "events", "trace", "report"}.
  int Run(const nlohmann::ordered_json& body, nlohmann::ordered_json& out);
  // Ends a running try and refuses new ones: the editor is stopping.
  void Cancel() { cancel_ = true; }

 private:
  std::filesystem::path exe_;
  std::filesystem::path content_;
  double seconds_;
  std::mutex busy_;
  std::atomic<bool> cancel_{false};
};
