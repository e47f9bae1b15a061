// `verify`: every answer of a level played on its own, and a level that cannot be won as
// authored failing with its file and stop named.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Verify.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/ErrorLines.h"

namespace {

using apptest::AppResult;
using apptest::RunApp;
using engine::test::TempDir;

TEST(Verify, PlaysTheRightAnswersAndEachWrongOneOfALevel) {
  TempDir dir;
  VerifySetup setup;
  setup.contentDir = apptest::CopyContent(dir.path());
  setup.scene = 2;
  setup.program = FF_APP_BINARY;
  const VerifyReport report = VerifyLevels(setup);
  ASSERT_TRUE(report.errors.empty()) << report.errors.front();
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
  ASSERT_EQ(report.levels.size(), 1u);
  const VerifyLevel& level = report.levels[0];
  EXPECT_EQ(level.name, "level02");
  EXPECT_EQ(level.stops, 2);
  EXPECT_EQ(level.hostages, 2);
  // The right answers, then stop 1's wrong options 2 and 3, then stop 2's 1 and 3.
  std::vector<std::string> answers;
  for (const VerifyPlay& p : level.plays) answers.push_back(p.answers);
  EXPECT_EQ(answers, (std::vector<std::string>{"1:1,2:2", "1:2,2:2", "1:3,2:2", "2:1,1:1", "2:3,1:1"}));
  const VerifyPlay& right = level.plays[0];
  EXPECT_TRUE(right.won);
  EXPECT_EQ(right.stopsPassed, 2);
  EXPECT_EQ(right.hostagesFreed, 2);
  EXPECT_FALSE(right.heroDied);
  EXPECT_GT(right.deaths, 0);
  EXPECT_GT(right.seconds, 0);
  for (size_t k = 1; k < level.plays.size(); ++k) {
    const VerifyPlay& p = level.plays[k];
    SCOPED_TRACE(p.answers);
    EXPECT_TRUE(p.ended && !p.won && p.heroDied) << "every wrong answer of this level loses";
    EXPECT_EQ(p.lastStop, p.stop);
    EXPECT_EQ(p.stopsPassed, p.stop - 1);
  }
}

TEST(Verify, TheTutorialsTimeOutIsNoAnswerAPlayerCanGive) {
  TempDir dir;
  VerifySetup setup{apptest::CopyContent(dir.path()), 1, FF_APP_BINARY};
  const VerifyReport report = VerifyLevels(setup);
  ASSERT_EQ(report.levels.size(), 1u);
  EXPECT_TRUE(report.faults.empty()) << report.faults.front();
  for (const VerifyPlay& p : report.levels[0].plays)
    EXPECT_EQ(!p.skipped.empty(), p.option == 3) << p.answers << ": " << p.skipped;
}

// Each fixture breaks one level so that it cannot be won as authored; the fault names the scene
// file and the stop.
TEST(Verify, ALevelThatCannotBeWonAsAuthoredFailsNamingItsFileAndStop) {
  const struct {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    std::vector<std::string> args;  // after "verify"
    std::string fault;              // after the content folder
    int faults;                     // the wrong answers that come after a broken stop fail too
    const char* find2 = "";         // a second edit of the same file
    const char* replace2 = "";
  } cases[] = {
      {"a right answer that kills the hero",
       "records/level02.json",
       R"("clipName": "hulkattack", "secondsResume": 0.35 })",
       R"("clipName": "hulkattack", "dead": true, "secondsToDead": 0.3, "stopGame": true })",
       {"--scene", "2"},
       "/scenes/level02.json: stop 2: the right answers (1:1,2:2): the level is lost (stops 2/2, the hero died); "
       "expected a win",
       1},
      // The lit keg goes off while she waits beside it, though the hero wins.
      {"a hostage by the lit keg",
       "scenes/level09.json",
       R"("totalInocents": 1,)",
       R"("totalInocents": 2,)",
       {"--scene", "9"},
       "/scenes/level09.json: stop 1: the right answers (1:2,2:1): hostage 'Ivy' dies; expected every hostage to "
       "live on the right path",
       1,
       R"({"id": "zoe",)",
       R"({"id": "ivy", "name": "Ivy", "template": "Hostage", "position": [-1.5, 0, 19], "rotation": [0, 90, 0],
           "set": {"InocentController": {"hero": "#hero"}}}, {"id": "zoe",)"},
      // The crate the punch blows away stands past the canvas's right margin as the buttons appear.
      {"a target off the safe area",
       "scenes/level05.json",
       R"("name": "pallet2", "template": "WoodCrate", "position": [4.3, 1.05, 12.6])",
       R"("name": "pallet2", "template": "WoodCrate", "position": [5.5, 1.05, 12.6])",
       {"--scene", "5"},
       "/scenes/level05.json: stop 1: 'pallet2' is seen at (",
       1},
      // The tutorial holds time at a stop until a tap: a right answer with no button never comes.
      {"a tutorial won only by the time-out",
       "records/level01.json",
       R"("idEvento": 1, "idToma": 1, "correctChoise": true)",
       R"("idEvento": 1, "idToma": 1, "correctChoise": false)",
       {"--scene", "1"},
       "/scenes/level01.json: stop 1: the right answers (1:3,2:2,3:2): the level never ends",
       3,
       R"("idEvento": 1, "idToma": 3, "correctChoise": false)",
       R"("idEvento": 1, "idToma": 3, "correctChoise": true)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string content = apptest::CopyContent(dir.path(), c.file, c.find, c.replace);
    if (*c.find2) {
      std::string text = apptest::ReadFile(content + "/" + c.file);
      const size_t at = text.find(c.find2);
      ASSERT_NE(at, std::string::npos) << c.find2;
      apptest::WriteFile(content + "/" + c.file, text.replace(at, std::string(c.find2).size(), c.replace2));
    }
    ASSERT_EQ(RunApp({"check", "--content", content}).status, 0) << "check cannot tell";
    std::vector<std::string> args{"verify", "--content", content};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const AppResult r = RunApp(args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find(content + c.fault), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::to_string(c.faults) + " fault(s)"), std::string::npos) << r.err;
  }
}

TEST(Verify, AWrongAnswerWhoseLevelNeverEndsNamesItsStopAndRecord) {
  TempDir dir;
  // Stop 2's dance of level 2 loses 7.5 s in; with the plays held to 5 s it never ends.
  VerifySetup setup{apptest::CopyContent(dir.path()), 2, FF_APP_BINARY};
  setup.playFrames = 300 + 90;  // the boot scene, then five seconds of the level
  const VerifyReport report = VerifyLevels(setup);
  const auto never = std::find_if(report.faults.begin(), report.faults.end(), [](const std::string& f) {
    return f.find("option 1 \"Dance\" (level02/stop2-dance") != std::string::npos;
  });
  ASSERT_NE(never, report.faults.end()) << (report.faults.empty() ? "no fault" : report.faults.front());
  EXPECT_NE(never->find(setup.contentDir + "/scenes/level02.json: stop 2: "), std::string::npos) << *never;
  EXPECT_NE(never->find("the level never ends (still going after 390 frames of play)"), std::string::npos) << *never;
}

TEST(Verify, RefusesContentCheckRefusesAndASceneOutsideTheBuild) {
  TempDir dir;
  const std::string content =
      apptest::CopyContent(dir.path(), "scenes/level02.json", "\"seconds\": 3.5", "\"seconds\": \"x\"");
  const AppResult broken = RunApp({"verify", "--content", content});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(
      testsupport::UnplacedLines(broken.err).find(content + "/scenes/level02.json: /objects/0/set/Gameplay/seconds"),
      std::string::npos)
      << broken.err;
  EXPECT_NE(broken.err.find("nothing played"), std::string::npos) << broken.err;
  EXPECT_EQ(broken.out, "");
  const AppResult past = RunApp({"verify", "--scene", "99"});
  EXPECT_EQ(past.status, 2);
  EXPECT_NE(past.err.find("option --scene: expected a level scene from 1 to 15"), std::string::npos) << past.err;
}

}  // namespace
