/*
 * Turns the command line into an Options value and prints the usage from the same two tables, so
 * what is accepted and what the help lists can't drift apart. ParseOptions picks the command from
 * the first word, looks up each later word in the option table and lets that row's setter check
 * the value and store it. Rules that span several options run last, once every word has been read.
 * The number, decimal and answer parsers write their result only on success, while ParseOptions
 * fills its result as it goes. Nothing here prints: errors and usage go back to the caller as
 * text.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/FloatChars.h"

#ifndef FF_VERSION
// Used when the build does not define FF_VERSION itself.
#define FF_VERSION "0.0.0"
#endif

namespace {

// A command's name and its summary. UsageText sets the summary in two layouts: it raises the first
// letter and adds the full stop itself, so `what` has to start with a lower-case letter and end
// without a stop.
struct CommandSpec {
  const char* name;
  const char* what;
};

// The order here is the order of the command list in the usage. A new command also has to be named
// in the rows of OptionTable it accepts, and in the two error texts of ParseOptions that spell the
// commands out by hand.
const CommandSpec kCommands[] = {
    {"run",
     "plays headless from the boot scene at a fixed 1/60 s frame; a policy taps the option\n"
     "buttons the way a finger would, and one line is printed per level"},
    {"play",
     "opens the game window; mouse clicks and touches tap the buttons.\nkeys: F1 inspector, F5 reload content, P "
     "pause, . one frame, F11 full screen"},
    {"check", "loads every content file and applies the game's content rules; exit status 1 on any error"},
    {"verify",
     "plays every level's right answers and each wrong answer on its own (the right ones at the\n"
     "other stops) and reports each; exit status 1 when a level cannot be won as authored"},
    {"new-level",
     "writes a new level that check and verify accept: its scene, its records and its line in\n"
     "build.json (NAME: letters, digits, '-' and '_'); --from copies an existing scene's layout"},
    {"schema",
     "prints every component and asset type with its fields and operations (JSON), or\n"
     "writes a JSON Schema per content file kind for editors (--json-schema)"},
    {"edit",
     "serves the level editor on 127.0.0.1 and prints the URL to open in a browser (with its\n"
     "access token); Ctrl-C stops it"},
};

using Setter = std::function<bool(Options&, const std::string& value, std::string& why)>;

// One option as one or more commands know it. The same name may stand in several rows when its
// help differs by command, as --scene does for run and play against verify.
struct OptionSpec {
  const char* name;
  const char* value;     // shown in the usage; null for a flag
  const char* commands;  // space-separated
  const char* help;
  // Gets an empty value for a flag. On false it has to leave in `why` a phrase that reads well
  // before ", got 'VALUE'".
  Setter set;
};

// Fits an int, so the cast in the --levels row loses nothing.
constexpr uint64_t kMaxLevels = 1000000;
// Also fits a long on platforms where that has 32 bits, which the frame fields of Options rely on.
constexpr uint64_t kMaxFrames = INT_MAX;  // over a year of play at 60 frames a second
// The error text of --sdk-delay spells this limit out as 60, so the two change together.
constexpr double kMaxSdkDelay = 60;

// Makes a setter for a whole number in [min, max]. The lambda copies the bounds and `store`,
// because it lives on in the static table after this call has returned. `store` runs only after
// the range check, which is what lets the rows narrow to int or long.
Setter Whole(uint64_t min, uint64_t max, std::function<void(Options&, uint64_t)> store) {
  return [=](Options& o, const std::string& v, std::string& why) {
    uint64_t n = 0;
    if (!ParseWholeNumber(v, min, max, n)) {
      why = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
      return false;
    }
    store(o, n);
    return true;
  };
}

// Makes a setter that copies the value into the given string member. Refusing an empty value keeps
// "" in that member meaning "not given", which CheckCombination tests for. `what` is kept as a
// pointer, so pass a literal.
Setter Text(const char* what, std::string Options::*field) {
  return [=](Options& o, const std::string& v, std::string& why) {
    if (v.empty()) {
      why = std::string("expected ") + what;
      return false;
    }
    o.*field = v;
    return true;
  };
}

// Built on the first call and kept until exit, so pointers to its rows, as FindOption returns
// them, stay valid. Row order is the order in the usage.
const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = {
      {"--policy", "P", "run play",
       "who taps: correct, wrong, random (seeded) or timeout (never taps); required by run",
       [](Options& o, const std::string& v, std::string& why) {
         // The same four words are read again by Player::ParsePolicy, so a new policy has to be
         // added in both places.
         if (v != "correct" && v != "wrong" && v != "random" && v != "timeout") {
           why = "expected correct, wrong, random or timeout";
           return false;
         }
         o.policy = v;
         return true;
       }},
      {"--answers", "S:O,...", "run play",
       "tap option O at stop S (numbers from 1, as the run log's select lines give them); stops not listed "
       "take the policy's choice",
       [](Options& o, const std::string& v, std::string& why) { return ParseAnswers(v, o.answers, why); }},
      {"--levels", "N", "run play", "levels to play to their end before stopping (run: default 1; play: with a policy)",
       Whole(1, kMaxLevels, [](Options& o, uint64_t n) { o.levels = static_cast<int>(n); })},
      {"--scene", "N", "run play", "after the boot scene, open level scene N of the build instead of the saved one",
       Whole(1, INT_MAX, [](Options& o, uint64_t n) { o.scene = static_cast<int>(n); })},
      {"--scene", "N", "verify", "verify only level scene N of the build (default: every level)",
       Whole(1, INT_MAX, [](Options& o, uint64_t n) { o.scene = static_cast<int>(n); })},
      {"--seed", "N", "run play", "seed of the game's random numbers and of the random policy (default 1)",
       Whole(0, UINT64_MAX, [](Options& o, uint64_t n) { o.seed = n; })},
      {"--frames", "N", "run play", "stop after N frames",
       Whole(0, kMaxFrames, [](Options& o, uint64_t n) { o.frames = static_cast<long>(n); })},
      {"--data-dir", "DIR", "run play", "folder of the save and the analytics log (default $XDG_DATA_HOME/freezeframe)",
       Text("a folder", &Options::dataDir)},
      {"--content", "DIR", "run play check verify new-level edit schema",
       "content folder (default: the installed game's; for a binary of a build tree, the source tree's; "
       "for schema: none, else the schema offers its templates, assets and scenes)",
       Text("a folder", &Options::contentDir)},
      {"--sdk-delay", "SECONDS", "run play", "time the publisher SDK takes to start (default 0.5)",
       [](Options& o, const std::string& v, std::string& why) {
         double n = 0;
         if (!ParseDecimal(v, 0, kMaxSdkDelay, n)) {
           why = "expected seconds from 0 to 60, like 0.5";
           return false;
         }
         o.sdkDelay = static_cast<float>(n);
         return true;
       }},
      {"--events", "FILE", "run", "write the run log (one JSON object per line) to FILE",
       Text("a file name", &Options::eventsPath)},
      {"--trace", "FILE", "run",
       "write where the camera, characters, props and powers were (one JSON line per frame) to FILE",
       Text("a file name", &Options::tracePath)},
      {"--staging", "FILE", "run",
       "write, per stop, what its answer acted on and where the player saw it as the buttons appeared, to FILE",
       Text("a file name", &Options::stagingPath)},
      {"--trace-every", "N", "run", "with --trace, write only the frames whose number is a multiple of N",
       Whole(1, kMaxFrames, [](Options& o, uint64_t n) { o.traceEvery = static_cast<long>(n); })},
      {"--jobs", "N", "verify", "plays at once (default: one per processor)",
       Whole(1, 256, [](Options& o, uint64_t n) { o.jobs = static_cast<int>(n); })},
      {"--from", "SCENE", "new-level", "copy the layout of this scene of the build (its name, like level02)",
       Text("a scene name", &Options::fromScene)},
      {"--screenshot", "FILE.png", "play", "with --frames, save the last frame shown",
       Text("a file name", &Options::screenshot)},
      {"--record", "DIR", "play",
       "save every shown frame (or every --record-every N) as DIR/frame-NNNNN.png; implies --fixed-step",
       Text("a folder", &Options::recordDir)},
      {"--record-every", "N", "play", "with --record, save only the frames whose number is a multiple of N",
       Whole(1, kMaxFrames, [](Options& o, uint64_t n) { o.recordEvery = static_cast<long>(n); })},
      {"--json-schema", "DIR", "schema",
       "write the JSON Schema files of every content file kind (scene, template, build, physics, asset kinds, "
       "looks, key poses) to DIR",
       Text("a folder", &Options::jsonSchemaDir)},
      {"--port", "N", "edit", "listen on 127.0.0.1 port N (default: a free port)",
       Whole(1, 65535, [](Options& o, uint64_t n) { o.port = static_cast<int>(n); })},
      {"--open", nullptr, "edit", "open the editor in the desktop's browser (xdg-open)",
       [](Options& o, const std::string&, std::string&) { return o.open = true; }},
      {"--verbose", nullptr, "run play", "print the engine's info lines too (on stderr)",
       [](Options& o, const std::string&, std::string&) { return o.verbose = true; }},
      {"--fullscreen", nullptr, "play", "fill the screen (F11 switches while playing)",
       [](Options& o, const std::string&, std::string&) { return o.fullscreen = true; }},
      {"--fixed-step", nullptr, "play",
       "step every frame by 1/60 s as run does, so frame N is the same moment (implied by --frames)",
       [](Options& o, const std::string&, std::string&) { return o.fixedStep = true; }},
      {"--stats", nullptr, "run play", "print frame time figures (run: per scene, with its load time; play: at exit)",
       [](Options& o, const std::string&, std::string&) { return o.stats = true; }},
  };
  return table;
}

// Compares whole words, so a command name that is part of another one would not match by accident.
bool Accepts(const OptionSpec& spec, const std::string& command) {
  std::istringstream words(spec.commands);
  for (std::string w; words >> w;)
    if (w == command) return true;
  return false;
}

// The table row of `name` for `command` (an option may mean a little else to another command),
// else any row of that name, else null.
const OptionSpec* FindOption(const std::string& name, const std::string& command) {
  // The fallback row may belong to another command: "--jobs" given to run yields verify's row. A
  // caller therefore still has to ask Accepts about the result.
  const OptionSpec* any = nullptr;
  for (const auto& row : OptionTable()) {
    if (name != row.name) continue;
    if (Accepts(row, command)) return &row;
    if (!any) any = &row;
  }
  return any;
}

bool KnownCommand(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return true;
  return false;
}

// Checks that need the whole command line.
bool CheckCombination(const Options& o, std::string& error) {
  if (o.command == "new-level" && o.levelName.empty()) {
    error = "give the new level's NAME, like: freezeframe new-level rooftop";
    return false;
  }
  if (o.command == "run" && o.policy.empty()) {
    error = "choose who plays with --policy correct|wrong|random|timeout";
    return false;
  }
  // traceEvery starts at 0 and the option takes at least 1, so a value above 0 means it was given.
  if (o.traceEvery > 0 && o.tracePath.empty()) {
    error = "--trace-every needs --trace FILE";
    return false;
  }
  // recordEvery starts at 1, every frame, so only a larger value asks for something that needs
  // --record.
  if (o.recordEvery > 1 && o.recordDir.empty()) {
    error = "--record-every needs --record DIR";
    return false;
  }
  // Both fields are -1 until given, so this fires only when the user typed --frames 0 together
  // with --levels. --frames 0 by itself passes.
  if (o.frames == 0 && o.levels > 0) {
    error = "--frames 0 plays no frame, so no level can end; drop --frames or give more";
    return false;
  }
  return true;
}

}  // namespace

// The digit scan turns away signs, spaces and hex before the conversion, which leaves overflow as
// the way from_chars can still fail: 18446744073709551616 is one past the largest uint64_t and is
// refused. Leading zeros are accepted, so "007" gives 7.
bool ParseWholeNumber(std::string_view text, uint64_t min, uint64_t max, uint64_t& out) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < min || n > max) return false;
  out = n;
  return true;
}

// Collects into a local map, so `out` keeps its old content when a later pair is bad. `why` holds
// the general message from the start and covers each early return except the one for a repeated
// stop, which replaces it.
bool ParseAnswers(std::string_view text, std::map<int, int>& out, std::string& why) {
  std::map<int, int> answers;
  why = "expected stop:option pairs separated by commas, like 1:2,2:3 (whole numbers from 1)";
  while (true) {
    // For "1:2,2:3" the first round takes "1:2" and leaves "2:3"; the second finds no comma, so
    // substr takes the whole rest and the loop ends after storing it.
    const size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    const size_t colon = pair.find(':');
    uint64_t stop = 0, option = 0;
    // INT_MAX as the upper bound makes the casts to int below exact. Only the first colon splits
    // the pair, so "1:2:3" fails on the option part "2:3".
    if (colon == std::string_view::npos || !ParseWholeNumber(pair.substr(0, colon), 1, INT_MAX, stop) ||
        !ParseWholeNumber(pair.substr(colon + 1), 1, INT_MAX, option))
      return false;
    // emplace leaves an existing entry alone and reports it through `second`, which is how a
    // repeated stop is noticed.
    if (!answers.emplace(static_cast<int>(stop), static_cast<int>(option)).second) {
      why = "stop " + std::to_string(stop) + " is given twice; expected one option per stop";
      return false;
    }
    if (comma == std::string_view::npos) break;
    // After a trailing comma the text left is empty; the next round finds no colon in it and
    // returns false, so "1:2," is refused.
    text = text.substr(comma + 1);
  }
  out = std::move(answers);
  why.clear();
  return true;
}

// Checks the shape by hand before converting: digits are needed before the dot, and after it too
// if there is one. "0.5" and "3" pass, ".5", "5." and "1.2.3" do not.
bool ParseDecimal(std::string_view text, double min, double max, double& out) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  // Both "3" and "3." give an empty fraction, so the check below has to look at `dot` again to
  // tell them apart.
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  auto digits = [](std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  if (!digits(whole) || (dot != std::string_view::npos && !digits(fraction))) return false;
  double n = 0;
  const auto [end, ec] = engine::FixedFromChars(text.data(), text.data() + text.size(), n);
  // The range test is written as a negation so that a NaN, for which both comparisons are false,
  // would be refused too.
  if (ec != std::errc() || end != text.data() + text.size() || !(n >= min && n <= max)) return false;
  out = n;
  return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  // Clears what an earlier parse left. After a failure `out` may hold the options read before the
  // bad one, so use it only on true.
  out = Options{};
  if (args.empty()) {
    error = "no command given";
    return false;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    out.help = true;
    if (args.size() > 1 && !KnownCommand(args[1])) {
      error = first + " takes a command or nothing, got '" + args[1] +
              "' (expected run, play, check, verify, new-level, schema or edit)";
      return false;
    }
    if (args.size() > 2) {
      error = first + " " + args[1] + " takes nothing more, got '" + args[2] + "'";
      return false;
    }
    // Leaves command empty for plain help, which makes UsageText describe the whole program; "help
    // run" leads to the usage of run.
    if (args.size() > 1) out.command = args[1];
    return true;
  }
  if (first == "--version") {
    if (args.size() > 1) {
      error = "--version takes nothing more, got '" + args[1] + "'";
      return false;
    }
    out.version = true;
    return true;
  }
  if (!KnownCommand(first)) {
    // rfind with position 0 can match only at the start, so this is a "starts with" test.
    error = (first.rfind('-', 0) == 0 ? "unknown option '" : "unknown command '") + first +
            "' (expected run, play, check, verify, new-level, schema or edit)";
    return false;
  }
  out.command = first;
  const std::string where = "freezeframe " + first + ": ";
  // Views of the names in the static table, which outlive this call.
  std::set<std::string_view> given;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
      // Goes on rather than returning, so a wrong option after --help is still reported.
      continue;
    }
    const OptionSpec* option = FindOption(a, out.command);
    // new-level's one word that is no option: the level's name (judged when it is written).
    if (!option && out.command == "new-level" && a.rfind('-', 0) != 0 && out.levelName.empty()) {
      // Taken once: a second plain word finds levelName filled and ends as an unexpected argument.
      out.levelName = a;
      continue;
    }
    if (!option || !Accepts(*option, out.command)) {
      error = where + (a.rfind('-', 0) == 0 ? "unknown option '" + a + "'" : "unexpected argument '" + a + "'");
      return false;
    }
    // Which of two values was meant is a guess; the user is asked instead.
    if (!given.insert(option->name).second) {
      error = where + "option " + a + " is given more than once; give it once";
      return false;
    }
    std::string value;
    // Only a word that starts with "--" and goes on counts as an option here. A value such as "-5"
    // or a bare "--" is passed on for the setter to judge, so "--seed -5" gets the message about
    // whole numbers.
    if (option->value) {
      // A following option is not this one's value: "--data-dir --levels 3" lacks the folder.
      if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2)) {
        error = where + "option " + a + " needs a value (" + option->value + ")";
        return false;
      }
      // Moves past the value so that the loop doesn't read it as an argument of its own.
      value = args[++i];
    }
    std::string why;
    // For "run --levels 0" the message becomes: freezeframe run: option --levels: expected a whole
    // number from 1 to 1000000, got '0'.
    if (!option->set(out, value, why)) {
      error = where + "option " + a + ": " + why + ", got '" + value + "'";
      return false;
    }
  }
  // Comes before the combination checks, so "run --help" works without the --policy that run
  // otherwise requires.
  if (out.help) return true;
  if (!CheckCombination(out, error)) {
    error = where + error;
    return false;
  }
  return true;
}

// A name that matches no command falls through the loop to the general usage, just as "" does.
std::string UsageText(const std::string& command) {
  std::ostringstream s;
  for (const auto& c : kCommands) {
    if (command != c.name) continue;
    std::string line = std::string("usage: freezeframe ") + c.name + (command == "new-level" ? " NAME" : "");
    // Wrapped lines start with this many spaces, 22 for run, and each item brings its own leading
    // space, so the brackets line up under the first one.
    const size_t indent = line.size();
    for (const auto& o : OptionTable()) {
      if (!Accepts(o, command)) continue;
      const std::string item = std::string(" [") + o.name + (o.value ? std::string(" ") + o.value : "") + "]";
      // Breaks before an item that would pass 96 columns. Items are not split, and the last line
      // is written after the loop.
      if (line.size() + item.size() > 96) {
        s << line << "\n";
        line = std::string(indent, ' ');
      }
      line += item;
    }
    std::string what = c.what;
    // Plain ASCII arithmetic, right only for a first letter from a to z.
    what[0] = static_cast<char>(what[0] - 'a' + 'A');
    s << line << "\n\n" << what << ".\n\n";
    // Used both to measure and to print the left column, so the width found always fits what is
    // printed.
    auto left = [](const OptionSpec& o) {
      return std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    };
    // The longest entry plus two spaces: for edit that is "  --content DIR" with 15 characters, so
    // the help starts after 17.
    size_t width = 0;
    for (const auto& o : OptionTable())
      if (Accepts(o, command)) width = std::max(width, left(o).size() + 2);
    for (const auto& o : OptionTable()) {
      if (!Accepts(o, command)) continue;
      std::string name = left(o);
      name.resize(width, ' ');
      s << name << o.help << "\n";
    }
    return s.str();
  }
  s << "usage: freezeframe <command> [options]\n\ncommands:\n";
  for (const auto& c : kCommands) {
    std::string what = c.what;
    // Indents the later lines of a summary to the column where its first line starts. The search
    // resumes after the newline just handled, and the inserted spaces hold none, so the loop ends.
    for (size_t p = what.find('\n'); p != std::string::npos; p = what.find('\n', p + 1)) what.insert(p + 1, 12, ' ');
    std::string name = std::string("  ") + c.name;
    // The same 12 as the indent above. "  new-level" takes 11 of them; resize would cut a longer
    // name, so a command name beyond nine letters needs both numbers raised.
    name.resize(12, ' ');
    s << name << what << "\n";
  }
  s << "\n'freezeframe <command> --help' lists the options of a command; 'freezeframe --version'\n"
       "prints the version.\n";
  return s.str();
}

std::string VersionText() { return std::string("freezeframe ") + FF_VERSION + "\n"; }

// Only works out the path and creates nothing. A variable that is set but empty counts as unset,
// since it would otherwise give a path at the root such as "/freezeframe". With neither variable
// the folder is relative to the current directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/freezeframe";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/freezeframe";
  return ".freezeframe";
}
