// The freezeframe executable as a user meets it from a shell: exit statuses, what goes to
// stdout and stderr, and the content check at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/ErrorLines.h"
#include "tests/support/RunLines.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppResult;
using apptest::Occurrences;
using apptest::RunApp;
using engine::test::TempDir;

std::string Lines(const std::string& text) { return "\n--- output:\n" + text; }

TEST(Executable, WithoutArgumentsPrintsTheUsageAndFails) {
  const AppResult r = RunApp(std::vector<std::string>{});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  for (const char* fragment : {"usage: freezeframe <command>", "  run ", "  play ", "  check ", "  schema "})
    EXPECT_NE(r.err.find(fragment), std::string::npos) << fragment << Lines(r.err);
}

TEST(Executable, VersionHelpAndUsageErrors) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;  // start of stdout
    const char* err;  // fragment of stderr ("" for none at all)
  } cases[] = {
      {{"--version"}, 0, "freezeframe 0.", ""},
      {{"--help"}, 0, "usage: freezeframe <command>", ""},
      {{"run", "--help"}, 0, "usage: freezeframe run", ""},
      {{"run", "--bogus"}, 2, "", "freezeframe run: unknown option '--bogus'"},
      {{"run"}, 2, "", "--policy"},
      {{"run", "--policy", "correct", "--levels", "1.5"}, 2, "", "got '1.5'"},
      {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
      {{"--version", "extra"}, 2, "", "freezeframe: --version takes nothing more, got 'extra'"},
      {{"run", "--policy", "correct", "--levels", "2", "--levels", "3"},
       2,
       "",
       "freezeframe run: option --levels is given more than once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const AppResult r = RunApp(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << Lines(r.out);
    if (*c.err) {
      EXPECT_EQ(Occurrences(r.err, c.err), 1u) << Lines(r.err);
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(Executable, RunPrintsOnlyItsResultsUnlessVerbose) {
  TempDir dir;
  const AppResult quiet = RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", dir / "data"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(testsupport::Outcomes(quiet.out), "level 1 scene 1 won\nlevel 2 scene 2 won\n");
  // Each line names the scene and tells what the won level was worth and took.
  const std::vector<testsupport::RunLine> lines = testsupport::ParseRunLines(quiet.out);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_TRUE(line.parsed) << quiet.out;
    EXPECT_GT(line.stops, 0);
    EXPECT_EQ(line.passed, line.stops);
    EXPECT_GT(line.money, 0);
    EXPECT_GT(line.seconds, 5.0);
  }
  EXPECT_EQ(lines[0].name, "level01");
  EXPECT_EQ(lines[1].name, "level02");
  EXPECT_EQ(quiet.err, "");

  const AppResult verbose = RunApp({"run", "--policy", "correct", "--data-dir", dir / "data", "--verbose"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  // One level unless --levels says more.
  EXPECT_EQ(testsupport::Outcomes(verbose.out), "level 3 scene " + std::to_string(apptest::SceneAfter(2)) + " won\n");
  EXPECT_NE(verbose.err.find("EVENTO 0"), std::string::npos) << Lines(verbose.err);
}

TEST(Executable, StatsGiveEachVisitedSceneItsFrameTimesAndLoadTime) {
  TempDir dir;
  const AppResult r = RunApp({"run", "--stats", "--policy", "correct", "--levels", "2", "--data-dir", dir / "data"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::regex line(
      R"(stats scene (\d+) (\S+) frames (\d+) median ([0-9.]+) ms p99 ([0-9.]+) ms worst ([0-9.]+) ms load ([0-9.]+) ms)");
  std::vector<std::string> scenes;
  std::string results;
  std::istringstream in(r.out);
  for (std::string text; std::getline(in, text);) {
    if (text.rfind("stats", 0) != 0) {
      results += text + "\n";
      continue;
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, line)) << text;
    scenes.push_back(m[1].str() + " " + m[2].str());
    EXPECT_GT(std::stol(m[3]), 60) << text << ": a scene shows for more than a second";
    const double median = std::stod(m[4]), p99 = std::stod(m[5]), worst = std::stod(m[6]);
    EXPECT_LE(median, p99) << text;
    EXPECT_LE(p99, worst) << text;
    EXPECT_GT(worst, 0) << text;
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"0 boot", "1 level01", "2 level02"})) << Lines(r.out);
  EXPECT_EQ(testsupport::Outcomes(results), "level 1 scene 1 won\nlevel 2 scene 2 won\n")
      << "results as without figures";
}

TEST(Executable, FramesStopARunEarlyAndSaySo) {
  TempDir dir;
  const AppResult r =
      RunApp({"run", "--policy", "correct", "--levels", "2", "--frames", "120", "--data-dir", dir / "data"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "freezeframe run: stopped after 120 frames (--frames); 0 of 2 level(s) played\n");
}

TEST(Executable, SceneOptionOpensThatLevelAfterTheBootScene) {
  TempDir dir;
  const std::string data = dir / "data";
  AppResult r = RunApp({"run", "--policy", "correct", "--scene", "2", "--data-dir", data});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testsupport::Outcomes(r.out), "level 1 scene 2 won\n");
  // The save now names scene 2; the option wins over it and the level counter goes on.
  r = RunApp({"run", "--policy", "correct", "--scene", "1", "--data-dir", data});
  EXPECT_EQ(testsupport::Outcomes(r.out), "level 2 scene 1 won\n") << r.err;

  // Past the build's levels is a bad command line, though only the content can tell; said once.
  const std::string beyond = std::to_string(apptest::LevelScenes() + 1);
  std::vector<std::vector<std::string>> commands = {{"run", "--policy", "correct"}};
#ifdef FF_WINDOW
  commands.push_back({"play"});
#endif
  for (std::vector<std::string> command : commands) {
    SCOPED_TRACE(command[0]);
    command.insert(command.end(), {"--scene", beyond, "--data-dir", data});
    r = RunApp(command);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Occurrences(r.err, "--scene"), 1u) << Lines(r.err);
    EXPECT_EQ(Occurrences(r.err, "freezeframe " + command[0] + ": option --scene: expected a level scene from 1 to " +
                                     std::to_string(apptest::LevelScenes())),
              1u)
        << Lines(r.err);
    EXPECT_EQ(Occurrences(r.err, "got '" + beyond + "'\n'freezeframe " + command[0] + " --help' lists the options"), 1u)
        << Lines(r.err);
  }
}

TEST(Executable, UnwritableEventLogIsReportedBeforeTheRun) {
  TempDir dir;
  const AppResult r = RunApp(
      {"run", "--policy", "correct", "--data-dir", dir / "data", "--events", dir / "no such folder/events.jsonl"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");  // no level was played
  EXPECT_NE(r.err.find("no such folder/events.jsonl"), std::string::npos) << Lines(r.err);
  EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST(Executable, ADataFolderThatCannotBeOneIsAnErrorBeforeTheRun) {
  TempDir dir;
  apptest::WriteFile(dir / "file", "not a folder");
  const struct {
    std::string dataDir;
    const char* error;
  } cases[] = {
      {dir / "file", "file: expected a data folder, this is a file"},
      {dir / "file/below", "file/below: cannot create the data folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataDir);
    const AppResult r = RunApp({"run", "--policy", "correct", "--data-dir", c.dataDir});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Occurrences(r.err, c.error), 1u) << r.err;
  }
  EXPECT_EQ(apptest::ReadFile(dir / "file"), "not a folder");
}

// Levels enough for well over half an hour of game frames in all: the guard against a level that
// never ends must not cut such a run short.
TEST(Executable, TheHalfHourGuardCountsEachLevelNotTheWholeRun) {
  constexpr long kHalfHour = 60L * 60 * 30;
  TempDir dir;
  const std::string events = dir / "events.jsonl";
  const AppResult r =
      RunApp({"run", "--policy", "correct", "--levels", "130", "--data-dir", dir / "data", "--events", events});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string outcomes = testsupport::Outcomes(r.out);
  EXPECT_EQ(Occurrences(outcomes, " won\n"), 130u) << Lines(r.out);
  int scene = 1;
  for (int level = 2; level <= 130; ++level) scene = apptest::SceneAfter(scene);
  EXPECT_NE(outcomes.find("level 130 scene " + std::to_string(scene) + " won\n"), std::string::npos) << Lines(r.out);
  // The run must really have outlasted the guard, or this proves nothing.
  const std::string log = apptest::ReadFile(events);
  const size_t last = log.rfind("{\"frame\":");
  ASSERT_NE(last, std::string::npos);
  EXPECT_GT(std::stol(log.substr(last + 9)), kHalfHour);
}

// A lose screen with no way back to the level: the run gives up on that level, not before.
TEST(Executable, ALevelThatIsNeverLeftFailsTheRunAfterHalfAnHour) {
  TempDir dir;
  const std::string content = apptest::CopyContent(dir.path(), "templates/LevelDirector.json",
                                                   "\"operation\": \"Restart\"", "\"operation\": \"EnemyAttack\"");
  const AppResult r = RunApp({"run", "--policy", "wrong", "--content", content, "--data-dir", dir / "data"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(testsupport::Outcomes(r.out), "level 1 scene 1 lost\n");
  EXPECT_NE(r.err.find("stuck in scene 1 for 30 minutes of play (108000 frames)"), std::string::npos) << r.err;
}

// `run` and `play` refuse content that `check` refuses, with the same message, printed once.
struct Broken {
  const char* name;
  const char* file;
  const char* find;  // "" replaces the whole file
  const char* replace;
  const char* error;  // "file: pointer: message" fragment, after the content folder (testsupport::Unplaced)
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public ::testing::TestWithParam<Broken> {};

// The start comes with the director's template: each level's line names the file to mend.
TEST(BrokenContentOfATemplate, ALevelThatNothingStartsNamesTheTemplateThatShouldStartIt) {
  TempDir dir;
  const std::string content =
      apptest::CopyContent(dir.path(), "templates/LevelDirector.json",
                           ",\n    { \"type\": \"Animator\", \"controller\": { \"asset\": \"hero/levelStart\" } }", "");
  const AppResult check = RunApp({"check", "--content", content});
  EXPECT_EQ(check.status, 1);
  const std::string line = content + "/scenes/level02.json: /objects/0: nothing calls StartGame on the level director";
  const std::string names =
      "(its template " + content + "/templates/LevelDirector.json is where the start animator belongs)";
  const std::string lines = testsupport::UnplacedLines(check.err);
  const size_t at = lines.find(line);
  ASSERT_NE(at, std::string::npos) << lines;
  EXPECT_NE(lines.substr(at, lines.find('\n', at) - at).find(names), std::string::npos) << lines;
}

TEST_P(BrokenContent, CheckRunAndPlayAllRefuseItWithFileAndPlace) {
  const Broken& c = GetParam();
  TempDir dir;
  const std::string content =
      *c.find ? apptest::CopyContent(dir.path(), c.file, c.find, c.replace) : apptest::CopyContent(dir.path());
  if (!*c.find) apptest::WriteFile(content + "/" + c.file, c.replace);
  const std::string error = content + "/" + c.error;

  const AppResult check = RunApp({"check", "--content", content});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(Occurrences(testsupport::UnplacedLines(check.err), error), 1u) << error << Lines(check.err);

  const AppResult run = RunApp({"run", "--policy", "correct", "--content", content, "--data-dir", dir / "data"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Occurrences(testsupport::UnplacedLines(run.err), error), 1u) << error << Lines(run.err);

#ifdef FF_WINDOW
  // The window refuses it before it opens, display or not.
  const AppResult play = RunApp({"play", "--frames", "1", "--content", content, "--data-dir", dir / "data"});
  EXPECT_EQ(play.status, 1);
  EXPECT_EQ(Occurrences(testsupport::UnplacedLines(play.err), error), 1u) << error << Lines(play.err);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokenContent,
    ::testing::Values(
        Broken{"FieldOfTheWrongKind", "scenes/level01.json", "\"seconds\": 4", "\"seconds\": \"x\"",
               "scenes/level01.json: /objects/0/set/Gameplay/seconds: expected a number"},
        // Sounds are decoded at start-up, not first when the game plays them.
        Broken{"SoundThatIsNoWav", "audio/laser.wav", "", "not a sound", "audio/laser.wav: not a usable WAV file"},
        // The HUD template is loaded by name mid-level; a broken one used to surface only then.
        Broken{"BrokenHudTemplate", "templates/UILeftTop.json", "\"fontSize\": 48", "\"fontSize\": \"big\"",
               "templates/UILeftTop.json: /children/1/components/1/fontSize: expected a number"},
        Broken{"StopWithoutTimeOutOption", "scenes/level01.json", ", { \"asset\": \"level01/stop1-wait\" }", "",
               "scenes/level01.json: /objects/0/set/Gameplay/lstEventos: stop 1 has no record with idToma 3"},
        // With another controller on the director's animator nothing calls StartGame: the run would
        // wait half an hour.
        Broken{"LevelNothingStarts", "scenes/level02.json", R"("set": { "Gameplay": {)",
               R"("set": { "Animator": { "controller": { "asset": "hud/shade" } }, "Gameplay": {)",
               "scenes/level02.json: /objects/0: nothing calls StartGame"},
        // A record the director does not list never gets its button.
        Broken{"RecordListedNowhere", "scenes/level02.json", R"({ "asset": "level02/stop1-plead" }, )", "",
               "records/level02.json: /stop1-plead: the record \"level02/stop1-plead\" is in no level director's "
               "lstEventos"},
        Broken{"RecordWithoutButtonType", "records/level02.json",
               R"("idEvento": 1, "idToma": 2, "correctChoise": false, "ButtonType": true,)",
               R"("idEvento": 1, "idToma": 2, "correctChoise": false,)",
               "records/level02.json: /stop1-plead: the record has no ButtonType"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
