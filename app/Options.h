#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Command line of the freezeframe executable.
struct Options {
  std::string command;  // run, check, schema, play
  std::string contentDir;
  std::string dataDir;
  std::string policy;     // correct, wrong, random, timeout; empty: nobody taps
  std::string eventsPath;  // full event log (JSON lines), optional
  std::string screenshot;  // play: PNG of the last frame shown (with --frames)
  uint64_t seed = 1;
  long frames = -1;  // -1: until the levels are played or the content ends
  int levels = -1;
  float sdkDelay = 0.5f;
  bool help = false;
};

// Parses argv; on a bad command line returns false with the reason in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText(const std::string& command);
// The default content folder (next to the executable's source tree, or ./content) and the
// per-user data folder ($XDG_DATA_HOME/freezeframe, else ~/.local/share/freezeframe).
std::string DefaultContentDir();
std::string DefaultDataDir();
