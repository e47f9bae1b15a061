// The level rules of the content validator.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "game/level/ContentRules.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/level/LevelWorld.h"

using namespace leveltest;

namespace {

// Runs CheckGameRules on levels built by LevelKit and compares the errors it reports with expected
// fragments. One test varies the stop markers, totalEvents and the option 3 records; the other
// compares the clips that records play with the animator states below the hero. Both fill in the
// records and options first, then install the templates, build the level and run the check.
TEST(ContentRules, EveryStopNeedsAnOption3AndAMarker) {
  struct Case {
    const char* name;
    int waypoints;    // "TimeStop" objects in the scene
    int totalEvents;
    bool stop2HasOption3;
    std::vector<std::string> want;  // fragments, one per error
  };
  // totalEvents may exceed the number of TimeStop objects (3 against 1) but not fall below it (1
  // against 2). In the last case totalEvents is high enough, but the third object has no records
  // behind it.
  const Case cases[] = {
      {"sound", 2, 2, true, {}},
      {"more markers than stops", 1, 3, true, {}},
      {"missing option 3", 2, 2, false, {"stop 2 has no record with idToma 3"}},
      {"too few markers", 2, 1, true, {"totalEvents is 1 but the level has 2 stops"}},
      {"a waypoint beyond the records", 3, 3, true, {"stop 3 has no record with idToma 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw;
    LevelKit kit;
    kit.Record(1, 1, true);
    kit.Record(1, 3, false, "", false);
    kit.Record(2, 1, true);
    if (c.stop2HasOption3) kit.Record(2, 3, false, "", false);
    kit.options.totalEvents = c.totalEvents;
    kit.InstallTemplates(*lw.world);
    kit.Build(*lw.world);
    for (int k = 0; k < c.waypoints; ++k) lw.world->CreateObject("stop").SetTag("TimeStop");
    std::vector<std::string> errors;
    CheckGameRules(*lw.world, "scenes/x.json", errors);
    // This must stop the test on a mismatch, because the loop below indexes c.want by the position
    // of each error.
    ASSERT_EQ(errors.size(), c.want.size());
    for (size_t k = 0; k < errors.size(); ++k) {
      EXPECT_NE(errors[k].find(c.want[k]), std::string::npos) << errors[k];
      // rfind with position 0 matches only at the start, so the message has to open with the scene
      // path and the object.
      EXPECT_EQ(errors[k].rfind("scenes/x.json: Gameplay on 'Gameplay'", 0), 0u) << errors[k];
    }
  }
}

TEST(ContentRules, EveryRecordClipIsAStateOfTheHero) {
  LevelWorld lw;
  LevelKit kit;
  struct Plays {
    int toma;
    const char* name;
    ClipName clip;
    int instances;
  };
  // On the hero below: "laser" only. `nothing` is a state to play like the others; a record
  // of no plays needs no state at all.
  const Plays plays[] = {{1, "laser", ClipName::laser, 1},
                         {2, "shield", ClipName::shield, 1},
                         {3, "wait", ClipName::nothing, 2},
                         {4, "idle", ClipName::hammer, 0}};
  for (const Plays& p : plays) {
    // Toma 1 is the right answer and toma 3 has no button, so the stop has the option 3 that the
    // other rule asks for.
    Eventos& rec = kit.Record(1, p.toma, p.toma == 1, p.name, p.toma != 3);
    rec.clipName = p.clip;
    rec.instances = p.instances;
  }
  // One stop, one marker and totalEvents 1 satisfy the stop rules, so whatever is reported comes
  // from the clips.
  kit.options.totalEvents = 1;
  kit.InstallTemplates(*lw.world);
  kit.Build(*lw.world);
  lw.world->CreateObject("stop").SetTag("TimeStop");

  std::vector<std::string> errors;
  CheckGameRules(*lw.world, "scenes/x.json", errors);
  EXPECT_TRUE(errors.empty()) << "no hero in the scene: nothing to check against";

  engine::AnimatorController controller;
  engine::AnimatorState laser;
  laser.name = "laser";
  laser.length = 1;
  controller.states = {laser};
  auto& hero = lw.world->CreateObject("Hero");
  hero.SetTag("Player");
  // The animator sits on a child, so the check has to look below the object tagged Player,
  // inactive children included.
  auto& model = lw.world->CreateObject("Model", &hero);
  model.SetActive(false);  // the hulk model starts hidden, and counts too
  model.AddComponent<engine::Animator>().controller = engine::Ref<engine::AnimatorController>(&controller);
  CheckGameRules(*lw.world, "scenes/x.json", errors);
  // The first check left the list empty, so both errors come from this one. "laser" has its state
  // and the hammer record has 0 instances, which leaves shield and nothing, reported in record
  // order.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("'test/shield' plays \"shield\"; expected a state of that name"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("'test/wait' plays \"nothing\"; expected a state of that name"), std::string::npos) << errors[1];
}

}  // namespace
