// The content check's rules for a level's screens.
#include <gtest/gtest.h>

#include "engine/core/SceneSources.h"
#include "engine/ui/Button.h"
#include "game/level/Rewards.h"
#include "game/level/WinPanel.h"
#include "game/rules/ScreenRules.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/level/LevelWorld.h"

using namespace leveltest;

namespace {

// Runs CheckLevelScreens on a level of three stops, once for each case in the table. The flags of
// a case decide what the test adds to the built level, such as rewards and a win panel, and what
// it then spoils, such as a tutorial object's name or the buttons of the lose screen. The errors
// must match the wanted fragments in number and order, and each must begin with the scene's path.
struct ScreenCase {
  const char* name;
  int rewards;
  bool winPanel;
  bool tutorial;
  bool tutorial2;  // the kit makes both; false removes "Tutorial 2"
  bool tutorial1Hidden;
  bool retryBound;                // the lose screen's button has its onClick
  std::vector<std::string> want;  // fragments, one per error, in order
};
// GoogleTest uses this to print a case by its name and not as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class LevelScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LevelScreens, AreCheckedForWhatTheWinScreenAndTheTutorialNeed) {
  const ScreenCase& c = GetParam();
  LevelWorld lw;
  LevelKit kit;
  kit.ThreeStops();
  // Set before Build, because the kit reads its options when it makes the scene.
  kit.options.tutorial = c.tutorial;
  kit.InstallTemplates(*lw.world);
  Gameplay& g = kit.Build(*lw.world);
  for (int k = 0; k < c.rewards; ++k) lw.world->CreateObject("Rewards").AddComponent<Rewards>();
  if (c.winPanel) g.win->AddComponent<WinPanel>();
  // The rule looks for the object by name, so a new name is enough to make it missing. In rows
  // without a tutorial the flag tutorial2 has no effect.
  if (c.tutorial && !c.tutorial2) lw.world->Find("Tutorial 2")->SetName("Tip");
  if (c.tutorial1Hidden) lw.world->Find("Tutorial 1")->SetActive(false);
  // One button with an onClick satisfies the rule, so all of them are cleared.
  if (!c.retryBound)
    for (engine::Button* b : g.lose->GetComponentsInChildren<engine::Button>(true)) b->onClick.clear();
  std::vector<std::string> errors;
  CheckLevelScreens(*lw.world, engine::SceneSources("scenes/x.json"), errors);
  ASSERT_EQ(errors.size(), c.want.size()) << (errors.empty() ? "" : errors.front());
  for (size_t k = 0; k < errors.size(); ++k) {
    EXPECT_NE(errors[k].find(c.want[k]), std::string::npos) << errors[k];
    EXPECT_EQ(errors[k].rfind("scenes/x.json: ", 0), 0u) << errors[k];
  }
}

// Each failing row differs from Sound or SoundTutorial in a single column, so its one error can
// come only from that. Keep to this when adding a row.
INSTANTIATE_TEST_SUITE_P(
    ContentRules, LevelScreens,
    ::testing::Values(
        ScreenCase{"Sound", 1, true, false, true, false, true, {}},
        ScreenCase{"SoundTutorial", 1, true, true, true, false, true, {}},
        ScreenCase{"NoRewards", 0, true, false, true, false, true, {"the level has no Rewards"}},
        ScreenCase{"TwoRewards", 2, true, false, true, false, true, {"a second Rewards in the level"}},
        ScreenCase{"WinScreenWithoutReveal", 1, false, false, true, false, true, {"has no WinPanel"}},
        ScreenCase{"TutorialWithoutItsSecondObject",
                   1,
                   true,
                   true,
                   false,
                   false,
                   true,
                   {"needs an object named \"Tutorial 2\""}},
        ScreenCase{"LoseScreenWithoutAWayOut",
                   1,
                   true,
                   false,
                   true,
                   false,
                   false,
                   {"no button on the lose screen 'Lose' has an onClick"}},
        ScreenCase{
            "TutorialObjectHiddenAtLoad", 1, true, true, true, true, true, {"\"Tutorial 1\" is hidden at load"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
