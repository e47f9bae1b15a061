// The level counter of the progress holder never reaches the player or the save below 1.
#include <climits>

#include "engine/ui/Text.h"
#include "game/level/GameCtrl.h"
#include "tests/game/level/LevelTestBase.h"

using namespace leveltest;

namespace {

// Gives the progress holder level counters at the edges of int and checks what reaches the holder,
// the save and the level text. A stored value below 1 is read as 1 with one warning, while values
// from 1 up pass unchanged.
TEST(LevelCounter, AStoredLevelBelowOneIsReportedAndReadAsOne) {
  const struct {
    const char* name;
    int stored;
    int want;
    bool warned;
  } cases[] = {
      {"zero", 0, 1, true},   {"negative", -7, 1, true},        {"wrapped", INT_MIN, 1, true},
      {"first", 1, 1, false}, {"top", INT_MAX, INT_MAX, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw(0);
    lw.store->SetInt("levelCount", c.stored);
    lw.store->SetInt("cash", -40);  // money may be anything a 32-bit wrap gives
    auto& ctrl = lw.world->CreateObject("GameCtrl").AddComponent<GameCtrl>();
    ctrl.InitGameData();
    EXPECT_EQ(ctrl.levelCount, c.want);
    EXPECT_EQ(ctrl.cash, -40);
    // Making a LevelWorld clears the log, so the count covers this case alone.
    EXPECT_EQ(engine::log::Count("entry 'levelCount'", engine::LogLevel::Warning), c.warned ? 1u : 0u);
  }
}

class LevelCounterFlow : public LevelTest {};

TEST_F(LevelCounterFlow, PastTheTopTheNextLevelIsOneOnScreenAndInTheSave) {
  kit.ThreeStops();
  Load(3, 1);
  // One more than INT_MAX does not fit in an int, so the counter must go back to 1. Cash is not
  // changed by moving on and keeps its top value.
  GameCtrl::Instance->levelCount = INT_MAX;
  GameCtrl::Instance->cash = INT_MAX;
  g->NextScene();
  lw.Step(2);
  ASSERT_EQ(lw.world->ActiveSceneIndex(), 2);
  EXPECT_EQ(GameCtrl::Instance->levelCount, 1);
  EXPECT_EQ(lw.store->GetInt("levelCount", -1), 1);
  EXPECT_EQ(lw.store->GetInt("cash", -1), INT_MAX);
  EXPECT_EQ(g->level->text, "LEVEL 1");
}

}  // namespace
