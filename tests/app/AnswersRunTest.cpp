// `run --answers`: the listed stops take the listed options whatever the policy; the others
// take the policy's choice.
#include <gtest/gtest.h>

#include <regex>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/RunLines.h"

namespace {

using apptest::AppResult;
using apptest::RunApp;
using engine::test::TempDir;

// "stop:option" of each select line of a run log, in order, "t" marking a time-out.
std::string Selections(const std::string& log) {
  static const std::regex select(
      R"re("kind":"select","stop":(\d+),"option":(\d+),"correct":(?:true|false),"clip":"[^"]*","timedOut":(true|false))re");
  std::string out;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), select); it != std::sregex_iterator(); ++it)
    out += (out.empty() ? "" : " ") + (*it)[1].str() + ":" + (*it)[2].str() + ((*it)[3] == "true" ? "t" : "");
  return out;
}

TEST(AnswersRun, ListedStopsTakeTheirOptionAndTheOthersThePolicysChoice) {
  // Level 2: stop 1 is won by option 1 and lost by 2; stop 2 is won by option 2; option 3 of
  // each has no button and comes with the countdown.
  const struct {
    const char* policy;
    const char* answers;
    const char* selections;
    const char* outcome;
  } cases[] = {
      {"correct", "2:2", "1:1 2:2", "level 1 scene 2 won\n"},
      {"wrong", "1:1,2:2", "1:1 2:2", "level 1 scene 2 won\n"},
      {"wrong", "1:1", "1:1 2:1", "level 1 scene 2 lost\n"},
      {"correct", "1:2", "1:2", "level 1 scene 2 lost\n"},
      {"timeout", "1:1", "1:1 2:3t", "level 1 scene 2 lost\n"},
      {"correct", "1:3", "1:3t", "level 1 scene 2 lost\n"},
      {"correct", "5:1", "1:1 2:2", "level 1 scene 2 won\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.policy) + " --answers " + c.answers);
    TempDir dir;
    const std::string log = dir / "events.jsonl";
    const AppResult r = RunApp({"run", "--policy", c.policy, "--scene", "2", "--answers", c.answers, "--data-dir",
                                dir / "data", "--events", log});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::Outcomes(r.out), c.outcome) << r.out;
    EXPECT_EQ(Selections(apptest::ReadFile(log)), c.selections);
  }
}

TEST(AnswersRun, BadAnswersAreAUsageError) {
  for (const char* bad : {"", "1", "1:", ":2", "1:2,", "1:2;2:1", "0:1", "1:0", "-1:2", "1:2,1:3", "a:b", "1:2:3"}) {
    SCOPED_TRACE(bad);
    TempDir dir;
    const AppResult r = RunApp({"run", "--policy", "correct", "--answers", bad, "--data-dir", dir / "data"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("freezeframe run: option --answers: "), std::string::npos) << r.err;
  }
}

}  // namespace
