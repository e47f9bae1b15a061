// The executable played from a fresh data folder, as a player starts it: what it leaves behind
// for the analytics service and in the save store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/KeyValueStore.h"
#include "game/level/Rewards.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"

namespace {

std::string ContentDir() {
  const char* dir = std::getenv("FF_TEST_CONTENT");
  return dir && *dir ? dir : std::string(FF_SOURCE_DIR) + "/content";
}

int RunGame(const std::string& dataDir, int levels) {
  const apptest::AppResult r = apptest::RunApp({"run", "--policy", "correct", "--levels", std::to_string(levels),
                                                "--content", ContentDir(), "--data-dir", dataDir});
  EXPECT_EQ(r.err, "");
  return r.status;
}

// One line of analytics.jsonl, read back by its fields.
struct Line {
  std::string type, id, status;
  bool hasValue = false;
  double value = 0;
};

// Picks the fields out by pattern instead of parsing the JSON, so their order in a line does not
// matter. A missing file gives an empty list, which the size checks in the test catch.
std::vector<Line> ReadAnalytics(const std::string& path) {
  std::vector<Line> out;
  std::ifstream in(path);
  const std::regex field("\"(type|id|status)\":\"([^\"]*)\"");
  const std::regex number("\"value\":(-?[0-9.eE+-]+)");
  for (std::string text; std::getline(in, text);) {
    Line l;
    for (std::sregex_iterator it(text.begin(), text.end(), field), end; it != end; ++it) {
      // The pattern lets through three keys only, so what is neither type nor id is the status.
      const std::string key = (*it)[1], value = (*it)[2];
      (key == "type" ? l.type : key == "id" ? l.id : l.status) = value;
    }
    std::smatch m;
    if (std::regex_search(text, m, number)) {
      // Kept apart from the value, since a line without one must not pass for a zero.
      l.hasValue = true;
      l.value = std::stod(m[1]);
    }
    out.push_back(l);
  }
  return out;
}

// The money the win screens of build scenes 1 and 2 pay, read from the shipped content.
int MoneyOfFirstTwoLevels() {
  std::vector<std::string> errors;
  auto content = engine::Content::Open(ContentDir(), testsupport::GameRegistry(), errors);
  EXPECT_TRUE(content && errors.empty());
  // The check above has already failed the test; without content there is no scene to load.
  if (!content) return -1;
  engine::World world(testsupport::GameRegistry());
  world.AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
  content->Install(world);
  int money = 0;
  for (int scene : {1, 2}) {
    EXPECT_EQ(world.LoadSceneNow(scene), "");
    const Rewards* rewards = world.FindComponent<Rewards>();
    EXPECT_NE(rewards, nullptr) << "scene " << scene << " has no rewards holder";
    if (rewards) money += rewards->LevelMoney();
  }
  return money;
}

// A seconds value: a whole number of a negative duration's seconds component.
void ExpectSecondsComponent(const Line& l) {
  SCOPED_TRACE(l.id);
  // A fatal check leaves just this function; the calling loop goes on with the next line.
  ASSERT_TRUE(l.hasValue);
  // The cast drops any fraction, so -12 equals itself while -12.5 becomes -12 and fails.
  EXPECT_EQ(l.value, static_cast<int>(l.value));
  EXPECT_LE(l.value, 0);
  EXPECT_GE(l.value, -59);
}

TEST(HeadlessRun, TwoWonLevelsAndAQuitReachAnalyticsAndTheStoreHoldsTheirMoney) {
  engine::test::TempDir data;
  ASSERT_EQ(RunGame(data.path(), 2), 0);
  const std::vector<Line> lines = ReadAnalytics(data / "analytics.jsonl");
  struct Want {
    const char* type;
    const char* id;
    const char* status;  // progression only
    int valueKind;       // 0 none, 1 exactly zero, 2 a seconds component
  };
  const Want want[] = {
      {"design", "GameLaunched", "", 0},                                           // the reporter
      {"design", "Session:1:Started", "", 1},  {"design", "GameLaunched", "", 0},  // the boot scene
      {"design", "Levels:1:Started", "", 2},   {"progression", "Level 1", "start", 0},
      {"design", "Levels:1:Completed", "", 2}, {"progression", "Level 1", "complete", 0},
      {"design", "Levels:2:Started", "", 2},   {"progression", "Level 2", "start", 0},
      {"design", "Levels:2:Completed", "", 2}, {"progression", "Level 2", "complete", 0},
      {"design", "Session:1:Played", "", 2},
  };
  // Fatal, because the loop below indexes want by the line number and would run past its twelve
  // rows on a longer log.
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(lines[k].type, want[k].type);
    EXPECT_EQ(lines[k].id, want[k].id);
    EXPECT_EQ(lines[k].status, want[k].status);
    // Kind 0 also demands that no value is there, so an unexpected one fails.
    EXPECT_EQ(lines[k].hasValue, want[k].valueKind != 0);
    if (want[k].valueKind == 1) {
      EXPECT_EQ(lines[k].value, 0);
    } else if (want[k].valueKind == 2) {
      ExpectSecondsComponent(lines[k]);
    }
  }

  {
    // The braces end this store before the second run opens the same folder. Reading with -1 as
    // the default makes a missing key fail the checks.
    engine::KeyValueStore store(data.path());
    EXPECT_EQ(store.GetInt("cash", -1), MoneyOfFirstTwoLevels());
    // The counter names the level to play next: it is 3 after levels 1 and 2 were won.
    EXPECT_EQ(store.GetInt("levelCount", -1), 3);
    EXPECT_EQ(store.GetInt("_sessionNumber", -1), 1);
    const std::string quit = store.GetString("stopPlayTimeStr");
    EXPECT_TRUE(std::regex_match(quit, std::regex("-[0-9]{18,19}"))) << quit;
  }

  // The same folder again: the new lines must follow the old ones, so with 12 lines from the first
  // run index 12 is the first of the second.
  ASSERT_EQ(RunGame(data.path(), 1), 0);
  const std::vector<Line> again = ReadAnalytics(data / "analytics.jsonl");
  // More than two new lines must be there, which makes both indexes below valid and leaves the
  // last line to be a further one.
  ASSERT_GT(again.size(), lines.size() + 2);
  EXPECT_EQ(again[lines.size()].id, "GameLaunched");
  EXPECT_EQ(again[lines.size() + 1].id, "Session:2:Started");
  EXPECT_TRUE(again[lines.size() + 1].hasValue);
  EXPECT_EQ(again.back().id, "Session:2:Played");
  engine::KeyValueStore store(data.path());
  EXPECT_EQ(store.GetInt("_sessionNumber", -1), 2);
}

}  // namespace
