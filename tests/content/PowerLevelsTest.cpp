// Every shipped level won by its right options, and each right option's power really doing
// the job: spawned by the hero's animation, and the enemies it goes for dying of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "app/Player.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/RunLines.h"
#include "tests/support/ShippedCampaign.h"

namespace {

using Record = engine::RunLog::Record;

// One simulated step is a sixtieth of a second, so the frame counts in this file turn into game
// time at sixty frames to the second.
constexpr float kFrame = 1.0f / 60.0f;

// The powers a right option's clip spawns, and whether they must kill.
struct PowerOf {
  std::vector<std::string> powers;
  bool kills;
};
// The key is the clip name found in a "select" record, and the powers are names found in "power"
// records. All the powers listed for a clip must appear: "hulkattack" needs both "hulkattack" and
// "stomp". A right option whose clip has no entry is skipped by the spawn test, so a new power
// needs an entry here to be checked at all.
const std::map<std::string, PowerOf>& PowerClips() {
  static const std::map<std::string, PowerOf> clips = {{"rocketpunch", {{"rocketpunch"}, true}},
                                                       {"superpunch", {{"superpunch"}, true}},
                                                       {"laser", {{"laser"}, true}},
                                                       {"shieldattack", {{"shieldattack"}, true}},
                                                       {"shield", {{"shield"}, false}},
                                                       {"hammer", {{"hammer"}, true}},
                                                       {"hulk", {{"hulk"}, false}},
                                                       {"hulkattack", {{"hulkattack", "stomp"}, true}},
                                                       {"headbomb", {{"headbomb"}, true}},
                                                       {"mindcontrol", {{"mindcontrol"}, true}},
                                                       {"ropearm", {{"ropearm"}, false}},
                                                       {"wings", {{"wings"}, false}}};
  return clips;
}

struct Level {
  std::string scene;
  std::vector<Record> records;  // from the scene load to its verdict
};

// All levels of the build played once by the right options, from a fresh data folder.
std::vector<Level> PlayEveryLevel(std::string& lines) {
  // Declared before the world, so the folder outlives the world that was set up over it.
  engine::test::TempDir dir;
  engine::World world(testsupport::GameRegistry(), 1);
  testsupport::HostShippedCampaign(world, dir.path());
  // Scene 0 is not counted as a level; the playable ones start at index 1.
  const int levels = world.SceneCount() - 1;
  std::ostringstream out;
  Player player(Player::Policy::Correct, 1, levels, out);
  // The cap is four minutes of game time per level: 60 * 60 * 4 = 14400 frames, or 144000 for ten
  // levels. It keeps a stuck run from looping forever, and the check after the loop reports it.
  for (long f = 0; f < 60L * 60 * 4 * levels && !player.done(); ++f) {
    world.Step(kFrame);
    player.Tick(world);
  }
  EXPECT_TRUE(player.done());
  lines = out.str();
  std::vector<Level> played;
  // The log is one flat sequence, cut here into levels: a "scene" record opens a new entry and
  // what follows is appended to the latest one. Records are copied, so they stay valid once the
  // world is gone.
  for (const Record& r : world.runLog().records()) {
    if (r.kind == "scene") {
      if (r.Int("index") > 0) played.push_back({r.Str("name"), {}});
      continue;
    }
    // Records logged before the first level's scene have no entry to go to and are dropped.
    if (!played.empty()) played.back().records.push_back(r);
  }
  world.Quit();
  // The scene loaded after the last level left is not played.
  std::erase_if(played, [](const Level& l) {
    // A "level" record carries the verdict, so an entry without one was loaded but never finished.
    return std::none_of(l.records.begin(), l.records.end(), [](const Record& r) { return r.kind == "level"; });
  });
  return played;
}

// The whole campaign is played once for the suite and the tests share the result, because
// replaying it for each of them would be slow. The tests must only read the shared data, or their
// outcome would depend on their order.
class PowerLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { levels = new std::vector<Level>(PlayEveryLevel(lines)); }
  static void TearDownTestSuite() {
    delete levels;
    levels = nullptr;
  }
  static std::vector<Level>* levels;
  static std::string lines;
};
std::vector<Level>* PowerLevels::levels = nullptr;
std::string PowerLevels::lines;

// Two causes count as a power's kill, "Power" and "Dead"; a death with any other cause does not.
bool KilledByAPower(const Record& r) {
  return r.kind == "death" && (r.Str("cause") == "Power" || r.Str("cause") == "Dead");
}

TEST_F(PowerLevels, EveryLevelIsWon) {
  ASSERT_FALSE(levels->empty());
  std::istringstream in(lines);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    EXPECT_EQ(testsupport::ParseRunLine(line).result, "won") << line;
  }
  // The printed lines and the run log are independent accounts of the same run, so their counts
  // must agree. A mismatch means a level was replayed, skipped or cut wrongly out of the log.
  EXPECT_EQ(n, static_cast<int>(levels->size()));
}

TEST_F(PowerLevels, EachRightOptionSpawnsItsPowerAndWhatItGoesForDiesOfIt) {
  for (const Level& level : *levels) {
    SCOPED_TRACE(level.scene);
    const auto& r = level.records;
    for (size_t k = 0; k < r.size(); ++k) {
      // Only right answers are examined; any other record just moves the scan on.
      if (r[k].kind != "select" || !r[k].Bool("correct")) continue;
      const std::string clip = r[k].Str("clip");
      const auto power = PowerClips().find(clip);
      if (power == PowerClips().end()) continue;
      SCOPED_TRACE("stop " + std::to_string(r[k].Int("stop")) + " " + clip);
      // The records up to the next "select" belong to this option. With selects at 4 and 9, k is
      // 4, end becomes 9 and records 5 to 8 are searched; after the last select the window runs to
      // the end of the level.
      size_t end = k + 1;
      while (end < r.size() && r[end].kind != "select") ++end;
      std::set<std::string> spawned, targets, dead;
      for (size_t j = k + 1; j < end; ++j) {
        if (r[j].kind == "power") {
          spawned.insert(r[j].Str("power"));
          // Only these two powers must name a target, and only their "Enemy" characters are added
          // to the list of those that must die.
          const bool aimed = r[j].Str("power") == "rocketpunch" || r[j].Str("power") == "laser";
          if (aimed && r[j].Str("characterTag") == "Enemy") targets.insert(r[j].Str("character"));
          if (aimed) {
            EXPECT_NE(r[j].Str("target"), "") << "a targeted power went out without a target";
          }
        }
      }
      // Deaths may land after the next stop has opened (a fist still flying): look to the end.
      for (size_t j = k + 1; j < r.size(); ++j)
        if (KilledByAPower(r[j])) dead.insert(r[j].Str("object"));
      for (const std::string& p : power->second.powers) EXPECT_TRUE(spawned.count(p)) << p << " never spawned";
      for (const std::string& t : targets) {
        // The dead are gathered to the end of the level, so a late hit still counts, and they are
        // matched to the targets by object name.
        EXPECT_TRUE(dead.count(t)) << t << " was aimed at and did not die of a power";
      }
      // Unlike the check on targets, this one stops at the next select: a killing power must have
      // claimed somebody by then.
      if (power->second.kills) {
        bool any = false;
        for (size_t j = k + 1; j < end && !any; ++j) any = KilledByAPower(r[j]);
        EXPECT_TRUE(any) << "the power killed nothing before the next stop";
      }
    }
  }
}

TEST_F(PowerLevels, TogetherTheLevelsUseEveryPowerAsARightOption) {
  std::set<std::string> used;
  for (const Level& level : *levels)
    for (const Record& r : level.records)
      if (r.kind == "select" && r.Bool("correct")) used.insert(r.Str("clip"));
  // The clips of all levels are pooled first, so a power may be missing from single levels but not
  // from the whole campaign.
  for (const auto& [clip, power] : PowerClips()) EXPECT_TRUE(used.count(clip)) << clip << " is no level's right option";
}

}  // namespace
