#pragma once
#include <string>
#include <vector>

// Runs the built freezeframe executable as a player would from a shell.
namespace apptest {

struct AppResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

struct AppRun {
  std::vector<std::string> args;
  // Run as an unprivileged user (uid/gid 65534), so permission bits hold even for root.
  bool asNobody = false;
};

AppResult RunApp(const AppRun& run);
// Empty when a run as the unprivileged user can reach the executable and the temporary folder
// (root runs it from a copy there), else why not; the test skips with that reason.
std::string UnprivilegedRunBlocked();
inline AppResult RunApp(std::vector<std::string> args) { return RunApp(AppRun{std::move(args)}); }

// A copy of the shipped content folder under `dir`, with `find` replaced by `replace` (exactly
// once) in `file`; returns the copy's path. Empty `file`: an unchanged copy.
std::string CopyContent(const std::string& dir, const std::string& file = {}, const std::string& find = {},
                        const std::string& replace = {});

// Level scenes of the shipped build list (its scenes after the boot scene).
int LevelScenes();
// The scene the game moves on to after level scene `scene`: the next one, wrapping to 2.
int SceneAfter(int scene);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
size_t Occurrences(const std::string& text, const std::string& fragment);

}  // namespace apptest
