// A level that never ends fails the run after half an hour of play, and says what it saw, so
// the designer knows where to look: the director, the last stop, the hero, the time scale.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"

namespace {

using apptest::AppResult;
using apptest::RunApp;

struct StuckCase {
  const char* name;
  const char* file;  // "" runs the shipped content
  const char* find;
  const char* replace;
  std::vector<std::string> args;  // after "run" and before the folders
  const char* level;              // scene name in the first line
  // Fragments each of the director's, the hero's and the time scale's line must hold.
  std::vector<std::string> director, hero, time;
};

void PrintTo(const StuckCase& c, std::ostream* os) { *os << c.name; }

// The line of `text` that starts with `start` (without the indent), or "".
std::string LineStarting(const std::string& text, const std::string& start) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("  " + start, 0) == 0) return line;
  return "";
}

class StuckLevel : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckLevel, TheRunFailsSayingWhatTheDirectorAndTheHeroWereDoing) {
  const StuckCase& c = GetParam();
  engine::test::TempDir dir;
  const std::string content =
      *c.file ? apptest::CopyContent(dir.path(), c.file, c.find, c.replace) : apptest::CopyContent(dir.path());
  std::vector<std::string> args{"run"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.insert(args.end(), {"--content", content, "--data-dir", dir / "data"});
  const AppResult r = RunApp(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(std::string("for 30 minutes of play (108000 frames): ") + c.level + " neither ended"),
            std::string::npos)
      << r.err;
  const std::pair<const char*, const std::vector<std::string>*> lines[] = {
      {"level director 'Gameplay': ", &c.director}, {"hero 'Hero': ", &c.hero}, {"time scale ", &c.time}};
  for (const auto& [start, fragments] : lines) {
    const std::string line = LineStarting(r.err, start);
    EXPECT_FALSE(line.empty()) << "no line starting '" << start << "' in\n" << r.err;
    for (const std::string& f : *fragments) EXPECT_NE(line.find(f), std::string::npos) << f << "\n" << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StuckLevel,
    ::testing::Values(
        // The director's animator is what calls StartGame at the end of its intro; at speed 0 it
        // never gets there (an animator without one is refused by the content check).
        StuckCase{"NeverStarted",
                  "scenes/level02.json",
                  R"("set": { "Gameplay": {)",
                  R"("set": { "Animator": { "controller": { "asset": "hero/levelStart" }, "speed": 0 }, "Gameplay": {)",
                  {"--policy", "correct", "--scene", "2"},
                  "level02",
                  {"never started (nothing called StartGame)", "no stop reached", "no end flag set"},
                  {"alive", "heading for waypoint 1 of", "animator state '"},
                  {"time scale 1.0"}},
        // The tutorial's first stop holds time until a tap, and this policy never taps.
        StuckCase{"HeldAtATutorialStop",
                  "",
                  "",
                  "",
                  {"--policy", "timeout"},
                  "level01",
                  {"started;", "stop 1 of ", " open, a tutorial stop", "0 answered right"},
                  {"alive", "in a time stop (waiting for an option)"},
                  {"time scale 0.0 (game time stands still)"}},
        // A lose screen whose button does not restart the level.
        StuckCase{"LostWithNoWayBack",
                  "templates/LevelDirector.json",
                  R"("operation": "Restart")",
                  R"("operation": "EnemyAttack")",
                  {"--policy", "wrong"},
                  "level01",
                  {"started;", "gameOver (a stop was failed)", "lose screen shown"},
                  {"dead"},
                  {"time scale "}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
