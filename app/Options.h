#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Command line of the freezeframe executable.
struct Options {
  std::string command;  // run, check, verify, new-level, schema, play, edit; empty with `help` or `version`
  std::string contentDir;
  std::string dataDir;
  std::string policy;          // correct, wrong, random, timeout; run needs one
  std::string eventsPath;      // full event log (JSON lines), optional
  std::string tracePath;       // run: where things were, frame by frame (JSON lines), optional
  std::string stagingPath;     // run: what each stop's answer acted on, where it was seen (JSON lines)
  std::string screenshot;      // play: PNG of the last frame shown (with --frames)
  std::string recordDir;       // play: folder of PNGs of the frames shown
  std::string jsonSchemaDir;   // schema: folder to write the JSON Schema files to
  std::map<int, int> answers;  // run, play: option number to tap by stop number, both from 1
  std::string levelName;       // new-level: the new scene's name
  std::string fromScene;       // new-level: the scene whose layout it copies, "" for the starter level
  int jobs = 0;                // verify: plays at once; 0: one per processor
  uint64_t seed = 1;
  long frames = -1;  // -1: until the levels are played
  int levels = -1;   // -1: not given (run plays one level)
  int scene = -1;    // -1: the scene the save names; else this level scene after the boot scene
  float sdkDelay = 0.5f;
  int port = 0;             // edit: the port on 127.0.0.1; 0: a free one
  long traceEvery = 0;      // run: trace the frames whose number is a multiple of it; 0: all
  bool verbose = false;     // info lines of the engine log on stderr too
  bool fullscreen = false;  // play: fill the screen
  long recordEvery = 1;     // play: with --record, every Nth frame
  bool fixedStep = false;   // play: each frame steps 1/60 s as in run (--frames implies it)
  bool stats = false;       // frame time figures: per scene (run), at exit (play)
  bool open = false;        // edit: open the URL in the desktop's browser
  bool help = false;
  bool version = false;
};

// Parses argv (without the program name); on a bad command line returns false with the
// reason in `error`, naming the command and the option.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// The usage of `command`, or of the whole program for "" (every command and what it does).
std::string UsageText(const std::string& command);
std::string VersionText();

// Strict number forms for option values: decimal digits only (no sign, space, exponent, hex,
// "inf" or "nan"), and a whole number within [min, max]. False for anything else.
bool ParseWholeNumber(std::string_view text, uint64_t min, uint64_t max, uint64_t& out);
// Digits with an optional fraction ("0.25", "3"), within [min, max].
bool ParseDecimal(std::string_view text, double min, double max, double& out);

// "1:2,3:1": stop S takes option O; false for anything else (empty, a stop twice, a number
// below 1), with the reason in `why`.
bool ParseAnswers(std::string_view text, std::map<int, int>& out, std::string& why);

// The per-user data folder ($XDG_DATA_HOME/freezeframe, else ~/.local/share/freezeframe); the
// default content folder is in app/ContentFolder.h.
std::string DefaultDataDir();
