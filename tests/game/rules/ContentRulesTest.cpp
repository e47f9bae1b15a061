// The level rules of the content validator, on scenes built in code.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneSources.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/rules/StateRules.h"
#include "game/rules/StopRules.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/level/LevelWorld.h"

using namespace leveltest;

namespace {

// Checks two level rules on scenes built in code: the records that each stop needs, and the
// animator states that the records' clips and the hero himself play. Each test fills a LevelKit
// with records and options, builds it into a LevelWorld, and then adds loose objects such as stop
// markers or a hero with two models. The rule under test appends lines to a vector of errors, and
// the test compares their number, order and text.
TEST(ContentRules, EveryStopNeedsAnOption3AButtonAndAMarker) {
  struct Case {
    const char* name;
    int waypoints;  // "TimeStop" objects in the scene
    int totalEvents;
    bool stop2HasOption3;
    bool stop2HasButtons;
    std::vector<std::string> want;  // fragments, one per error
  };
  // Records exist for stops 1 and 2 only. A third waypoint therefore makes a stop with neither an
  // option 3 nor a button, which gives two errors in that order. A totalEvents of 3 with one
  // waypoint is accepted, so a high totalEvents alone does not make a stop that needs records.
  const Case cases[] = {
      {"sound", 2, 2, true, true, {}},
      {"more markers than stops", 1, 3, true, true, {}},
      {"missing option 3", 2, 2, false, true, {"stop 2 has no record with idToma 3"}},
      {"no button", 2, 2, true, false, {"stop 2 has no record with ButtonType set"}},
      {"too few markers", 2, 1, true, true, {"totalEvents is 1 but the level has 2 stops"}},
      {"a waypoint beyond the records",
       3,
       3,
       true,
       true,
       {"stop 3 has no record with idToma 3", "stop 3 has no record with ButtonType set"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw;
    LevelKit kit;
    kit.Record(1, 1, true);
    kit.Record(1, 3, false, "", false);
    // Option 3 is recorded without a button at both stops, so option 1 holds the only button of
    // stop 2; switching it off here leaves that stop with none.
    kit.Record(2, 1, true, "", c.stop2HasButtons);
    if (c.stop2HasOption3) kit.Record(2, 3, false, "", false);
    kit.options.totalEvents = c.totalEvents;
    kit.InstallTemplates(*lw.world);
    kit.Build(*lw.world);
    for (int k = 0; k < c.waypoints; ++k) lw.world->CreateObject("stop").SetTag("TimeStop");
    std::vector<std::string> errors;
    CheckStops(*lw.world, engine::SceneSources("scenes/x.json"), errors);
    // This must be an ASSERT, because the loop below indexes want by the error's position and a
    // surplus error would read past its end.
    ASSERT_EQ(errors.size(), c.want.size());
    for (size_t k = 0; k < errors.size(); ++k) {
      EXPECT_NE(errors[k].find(c.want[k]), std::string::npos) << errors[k];
      EXPECT_EQ(errors[k].rfind("scenes/x.json: object \"Gameplay\": ", 0), 0u) << errors[k];
    }
  }
}

engine::AnimatorState State(const std::string& name) {
  engine::AnimatorState s;
  s.name = name;
  return s;
}

// Records play on the normal model; `nothing` and `hulk` also on the hulk model, where a hero
// in hulk form plays them without changing back. `nothing` is a state like any other; a
// record of no plays needs none.
TEST(ContentRules, EveryRecordClipIsAStateOfTheModelThatPlaysIt) {
  LevelWorld lw;
  LevelKit kit;
  kit.Record(1, 1, true, "laser").clipName = ClipName::laser;
  kit.Record(1, 2, false, "shield").clipName = ClipName::shield;
  kit.Record(1, 3, false, "wait", false).clipName = ClipName::nothing;
  kit.Record(2, 1, true, "hulk").clipName = ClipName::hulk;
  // Runs before the next record is added, so that one keeps its 0 instances. Its clip, hammer, is
  // not among the states spelled out below, and the test expects no error for it.
  for (auto& rec : kit.records) rec->instances = 1;
  kit.Record(2, 2, false, "idle").clipName = ClipName::hammer;  // instances 0
  kit.options.totalEvents = 2;
  kit.InstallTemplates(*lw.world);
  kit.Build(*lw.world);

  engine::AnimatorController normal, hulk;
  normal.assetName = "hero/normal";
  hulk.assetName = "hero/hulk";
  // Without "shield" here and without "nothing" on the hulk model, exactly two records fail.
  // "hulk" is a state of both, so that record passes.
  normal.states = {State("Run"),   State("jump"),    State("land"), State("land 2"),
                   State("laser"), State("nothing"), State("hulk")};
  for (auto d : contract::state::Dance) normal.states.push_back(State(std::string(d)));
  hulk.states = {State("h_run"), State("hulkattacking"), State("hulk")};
  auto& hero = lw.world->CreateObject("Hero");
  auto& model = lw.world->CreateObject("Model", &hero);
  // The reference is to the local controller itself, so the state erased further down is gone for
  // the second check without assigning it again.
  model.AddComponent<engine::Animator>().controller = engine::Ref<engine::AnimatorController>(&normal);
  auto& big = lw.world->CreateObject("Hulk", &hero);
  big.SetActive(false);  // the hulk model starts hidden, and counts too
  big.AddComponent<engine::Animator>().controller = engine::Ref<engine::AnimatorController>(&hulk);
  auto& pc = hero.AddComponent<PlayerController>();
  pc.hero = engine::Ref<engine::SceneObject>(&model);
  pc.hulk = engine::Ref<engine::SceneObject>(&big);

  std::vector<std::string> errors;
  CheckPlayedStates(*lw.world, engine::SceneSources("scenes/x.json"), errors);
  const std::string model0 =
      "'Hero/Model' (scenes/x.json: object \"Hero/Model\"), controller animations/hero.json: /normal";
  const std::string hulk0 = "'Hero/Hulk' (scenes/x.json: object \"Hero/Hulk\"), controller animations/hero.json: /hulk";
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "records/test.json: /shield/clipName: plays \"shield\"; expected a state of that name on the "
                        "hero's model " +
                            model0,
                        "records/test.json: /wait/clipName: plays \"nothing\", which a hero in hulk form plays as he "
                        "is; expected a state of that name on the hulk model " +
                            hulk0}));

  // The hero's own states: a model without "land 2" cannot end a traversal.
  normal.states.erase(normal.states.begin() + 3);
  // The check appends, so the old errors go first. Index 3 erased above was "land 2", after Run,
  // jump and land; the two record errors come again and the hero's own follows as errors[2].
  errors.clear();
  CheckPlayedStates(*lw.world, engine::SceneSources("scenes/x.json"), errors);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[2],
            "scenes/x.json: object \"Hero\": PlayerController plays \"land 2\"; expected a state of that "
            "name on " +
                model0);
}

}  // namespace
