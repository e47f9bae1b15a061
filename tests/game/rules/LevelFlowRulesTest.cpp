// The rules that a level can start, be run to its end and be won: the director's start, the
// right option of each stop, the hero's path and its stops, the hostages' reach, idle states.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneSources.h"
#include "game/characters/EnemyController.h"
#include "game/characters/InocentController.h"
#include "game/hero/PlayerController.h"
#include "game/rules/CharacterRules.h"
#include "game/rules/HostageRules.h"
#include "game/rules/PathRules.h"
#include "game/rules/StartRules.h"
#include "game/rules/StopRules.h"
#include "game/rules/TargetRules.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/level/LevelWorld.h"

using namespace leveltest;

namespace {

// Checks the rules that let a level start, be run to its end and be won. All tests but the one on
// idle states walk a table of cases and build a new world for each, so no case sees the objects of
// another. Records and options go into the kit before it builds the scene; heroes, hostages and
// target queues are added to the world after that. Each test then calls one rule and hands its
// errors to ExpectFragments, which compares them with the fragments of the case. The path and
// hostage tests share PathScene.
const engine::SceneSources kSources("scenes/x.json");

// Matches errors and fragments one to one and in order. The ASSERT leaves only this helper, so
// after a wrong count the caller's loop still goes on to its next case, which SCOPED_TRACE names.
void ExpectFragments(const std::vector<std::string>& errors, const std::vector<std::string>& want) {
  ASSERT_EQ(errors.size(), want.size()) << (errors.empty() ? "" : errors.front());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_NE(errors[k].find(want[k]), std::string::npos) << errors[k];
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    // Errors may be placed in the scene or in an animation file, so both prefixes pass.
    const bool placed = errors[k].rfind("scenes/x.json: ", 0) == 0 || errors[k].rfind("animations/", 0) == 0;
    EXPECT_TRUE(placed) << errors[k];
  }
}

TEST(LevelFlowRules, EveryStopHasExactlyOneRightOption) {
  // Stop 1 keeps its single right option throughout, so the errors name stop 2 only.
  const struct {
    const char* name;
    bool rightOption1, rightOption2, rightTimeout;
    std::vector<std::string> want;
  } cases[] = {
      {"one right button", true, false, false, {}},
      {"the time-out is the right one", false, false, true, {}},
      {"none right", false, false, false, {"stop 2 has 0 records with correctChoise set; expected exactly one"}},
      {"two right", true, true, false, {"stop 2 has 2 records with correctChoise set"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw;
    LevelKit kit;
    kit.Record(1, 1, true);
    kit.Record(1, 3, false, "", false);
    kit.Record(2, 1, c.rightOption1);
    kit.Record(2, 2, c.rightOption2);
    // The time-out has no button but counts like any other option: with both buttons wrong and
    // this one right, the stop has its one right answer.
    kit.Record(2, 3, c.rightTimeout, "", false);
    kit.options.totalEvents = 2;
    kit.InstallTemplates(*lw.world);
    kit.Build(*lw.world);
    std::vector<std::string> errors;
    CheckStops(*lw.world, kSources, errors);
    ExpectFragments(errors, c.want);
  }
}

// A hero at the origin running a path of four waypoints, the second a stop, in a level of one stop.
struct PathScene {
  LevelWorld lw;
  LevelKit kit;
  PlayerController* hero = nullptr;
  // Keeps the waypoints in the order they were made, whatever a case does to the hero's path, so
  // points[1] stays the stop even after it was taken off the path.
  std::vector<engine::SceneObject*> points;

  PathScene() {
    kit.Record(1, 1, true);
    kit.Record(1, 3, false, "", false);
    kit.options.totalEvents = 1;
    kit.InstallTemplates(*lw.world);
    kit.Build(*lw.world);
    hero = &lw.world->CreateObject("Hero").AddComponent<PlayerController>();
    const char* tags[] = {"Path", "TimeStop", "Path", "Path"};
    for (int k = 0; k < 4; ++k) {
      auto& p = lw.world->CreateObject("wp" + std::to_string(k));
      p.SetTag(tags[k]);
      // The waypoints stand at z 6, 12, 18 and 24, all straight ahead of the hero at the origin.
      // The hostage distances below are worked out from this line.
      p.transform().SetPosition({0, 0, 6.0f * static_cast<float>(k + 1)});
      points.push_back(&p);
      hero->path.emplace_back(&p.transform());
    }
  }
};

TEST(LevelFlowRules, TheHerosPathRunsThroughEveryStopToItsEnd) {
  // One change may break several rules: cut to wp0, the path is too short, misses the stop wp1 and
  // passes 0 stops where the records name 1. Repeating wp1 gives wp0, wp1, wp1, wp2, wp3, so index
  // 2 is reported against index 1. Moving wp3 onto wp2 is an error too, so places are compared and
  // not just the objects.
  const struct {
    const char* name;
    std::function<void(PathScene&)> breakIt;
    std::vector<std::string> want;
  } cases[] = {
      {"sound", [](PathScene&) {}, {}},
      {"cut to one point",
       [](PathScene& s) { s.hero->path.resize(1); },
       {"the path has 1 waypoint; expected at least 2", "'wp1' is not on the hero's path",
        "name 1 stops but the path passes 0 waypoints tagged \"TimeStop\""}},
      {"a point repeated",
       [](PathScene& s) { s.hero->path.insert(s.hero->path.begin() + 2, s.hero->path[1]); },
       {"/2: waypoint 'wp1' is where waypoint 1 is"}},
      {"two points in one place",
       [](PathScene& s) { s.points[3]->transform().SetPosition(s.points[2]->transform().position()); },
       {"/3: waypoint 'wp3' is where waypoint 2 is"}},
      {"the hero in his path",
       [](PathScene& s) { s.hero->path[0] = engine::Ref<engine::Transform>(&s.hero->transform()); },
       {"/0: the waypoint is the hero himself"}},
      {"the stop left out",
       [](PathScene& s) { s.hero->path.erase(s.hero->path.begin() + 1); },
       {"\"TimeStop\" waypoint 'wp1' is not on the hero's path", "name 1 stops but the path passes 0"}},
      {"the stop not tagged",
       [](PathScene& s) { s.points[1]->SetTag("Untagged"); },
       {"name 1 stops but the path passes 0 waypoints tagged \"TimeStop\"; expected one such waypoint per stop; "
        "waypoints without the tag, one of which may have lost it: 0 'wp0' (tagged \"Path\"), "
        "1 'wp1' (tagged \"Untagged\"), 2 'wp2' (tagged \"Path\"), 3 'wp3' (tagged \"Path\")"}},
      {"a second stop without records",
       [](PathScene& s) { s.points[2]->SetTag("TimeStop"); },
       {}},  // the stop rules report its records; the path is sound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PathScene s;
    // The change is made on the finished scene, so the records still name one stop whatever
    // happens to the waypoints.
    c.breakIt(s);
    std::vector<std::string> errors;
    CheckHeroPath(*s.lw.world, kSources, errors);
    ExpectFragments(errors, c.want);
  }
}

TEST(LevelFlowRules, EveryHostageIsWithinHerSaveDistanceOfTheHerosRun) {
  // The run goes along the z axis from 0 to 24. At {2, 0, 9} she is 2 from it and within 3. At
  // {-2.5, 0, -1} she is about 2.7 from the origin but over 7 from the first waypoint, so the
  // stretch from the hero's start counts. At z 30 she is 6 past the end.
  const struct {
    const char* name;
    engine::Vec3 at;
    float saveDistance;
    bool route;  // a traversal route passes by her
    bool freed;
  } cases[] = {
      {"beside a segment", {2, 0, 9}, 3, false, true},
      {"beside the start", {-2.5f, 0, -1}, 3, false, true},
      {"too far", {5, 0, 9}, 3, false, false},
      {"exactly at her distance", {3, 0, 9}, 3, false, false},  // release needs strictly closer
      {"past the path's end", {0, 0, 30}, 3, false, false},
      {"by a traversal route", {5, 0, 9}, 3, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PathScene s;
    auto& h = s.lw.world->CreateObject("Maya");
    h.transform().SetPosition(c.at);
    h.AddComponent<InocentController>().saveDistance = c.saveDistance;
    if (c.route) {
      auto& grap = s.lw.world->CreateObject("route");
      grap.SetTag("GrapPoint");
      // The hostage at {5, 0, 9} is about 5.1 from either route point but only 1 below the line
      // between them, so the route has to be measured as a segment and not by its points.
      for (float z : {4.0f, 14.0f}) s.lw.world->CreateObject("p", &grap).transform().SetPosition({5, 1, z});
    }
    std::vector<std::string> errors;
    CheckHostageReach(*s.lw.world, kSources, errors);
    // Each row uses a saveDistance of 3, which is why the fragment can hold the number; a row with
    // another distance needs its own text.
    ExpectFragments(
        errors, c.freed ? std::vector<std::string>{} : std::vector<std::string>{"hostage 'Maya' has saveDistance 3"});
  }
}

engine::AnimatorState State(const std::string& name, float length, const std::string& next, bool loop = false) {
  engine::AnimatorState s;
  s.name = name;
  s.length = length;
  s.next = next;
  s.loop = loop;
  return s;
}

TEST(LevelFlowRules, SomethingStartsEveryLevel) {
  // Three rows end in this same error by different ways: no animator, an event that is never
  // reached, and a start in a state that has no event.
  const std::string none = "nothing calls StartGame on the level director";
  // An event at 0.5 in an intro of length 0.5 still counts, so the end itself is included; at 0.7
  // it is never reached. The intro of no length has its event at 0, so that its length is the only
  // thing wrong.
  const struct {
    const char* name;
    int animators;
    float introLength, runningLength, eventAt;
    const char* defaultState;
    std::vector<std::string> want;
  } cases[] = {
      {"sound", 1, 0.5f, 1, 0.5f, "intro", {}},
      {"no animator", 0, 0.5f, 1, 0.5f, "intro", {none}},
      {"an intro of no length", 1, 0, 1, 0, "intro", {"state 'intro' of the level's start has length 0"}},
      {"a running state of no length", 1, 0.5f, 0, 0.5f, "intro", {"state 'running' of the level's start"}},
      {"the event past the intro's end", 1, 0.5f, 1, 0.7f, "intro", {none}},
      {"starting in the running state", 1, 0.5f, 1, 0.5f, "running", {none}},
      {"started twice", 2, 0.5f, 1, 0.5f, "intro", {"a second Animator starts the level director"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw;
    LevelKit kit;
    kit.InstallTemplates(*lw.world);
    Gameplay& g = kit.Build(*lw.world);
    engine::AnimatorController start;
    start.assetName = "hero/levelStart";
    start.defaultState = c.defaultState;
    start.states = {State("intro", c.introLength, "running"), State("running", c.runningLength, "", true)};
    // Only the intro carries the event. Starting in running never calls StartGame, as running does
    // not lead back to the intro.
    start.states[0].events.push_back({c.eventAt, "StartGame", {}});
    // The animators share one controller on the director's own object, so with two of them
    // StartGame would be called twice.
    for (int k = 0; k < c.animators; ++k)
      g.gameObject().AddComponent<engine::Animator>().controller = engine::Ref<engine::AnimatorController>(&start);
    std::vector<std::string> errors;
    CheckLevelStart(*lw.world, kSources, errors);
    ExpectFragments(errors, c.want);
  }
}

TEST(LevelFlowRules, EveryEnemyAndHostageNamesItsIdleState) {
  LevelWorld lw;
  auto& guard = lw.world->CreateObject("Guard").AddComponent<EnemyController>();
  auto& maya = lw.world->CreateObject("Maya").AddComponent<InocentController>();
  // No animator exists in this world, so the rule asks only that a name is given, not that a state
  // of that name exists.
  guard.defaultAnimation = "patrol_idle";
  maya.defaultAnimation = "bound";
  std::vector<std::string> errors;
  CheckIdleStates(*lw.world, kSources, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  guard.defaultAnimation.clear();
  maya.defaultAnimation.clear();
  // The first call added nothing, so the vector can be used again without clearing; the enemy is
  // reported before the hostage.
  CheckIdleStates(*lw.world, kSources, errors);
  ExpectFragments(errors, {"enemy 'Guard' has no defaultAnimation", "hostage 'Maya' has no defaultAnimation"});
}

TEST(LevelFlowRules, AnAnswerAimedAtTheTargetQueueNeedsSomeoneInIt) {
  // Laser and rocket punch take their target from the hero's queue, while super punch does not. A
  // record with 0 instances plays nothing and so needs nobody.
  const struct {
    const char* name;
    ClipName clip;
    int instances;
    bool queued;
    bool error;
  } cases[] = {
      {"laser at a queued enemy", ClipName::laser, 1, true, false},
      {"laser at nobody", ClipName::laser, 1, false, true},
      {"rocket punch at nobody", ClipName::rocketpunch, 1, false, true},
      {"super punch needs no queue", ClipName::superpunch, 1, false, false},
      {"a record that plays nothing", ClipName::laser, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw;
    LevelKit kit;
    kit.Record(1, 1, true).clipName = c.clip;
    // The last record is the one just made above. Its instances are set before the kit builds the
    // scene.
    kit.records.back()->instances = c.instances;
    kit.InstallTemplates(*lw.world);
    kit.Build(*lw.world);
    engine::AnimatorController normal;
    normal.assetName = "hero/normal";
    // The record's clip leads to the state of the same name, and that state's event says which
    // power fires. All three states are present in each case, so only the clip and the queue
    // decide the result.
    for (const char* op : {"Laser", "Punch", "SuperPunch"}) {
      // op is a plain char pointer, so one side has to be a std::string; otherwise == would
      // compare addresses and not text.
      engine::AnimatorState s = State(op == std::string("Laser")   ? "laser"
                                      : op == std::string("Punch") ? "rocketpunch"
                                                                   : "superpunch",
                                      1, "");
      s.events.push_back({0.5f, op, {}});
      normal.states.push_back(s);
    }
    auto& heroObject = lw.world->CreateObject("Hero");
    auto& model = lw.world->CreateObject("Model", &heroObject);
    model.AddComponent<engine::Animator>().controller = engine::Ref<engine::AnimatorController>(&normal);
    auto& hero = heroObject.AddComponent<PlayerController>();
    hero.hero = engine::Ref<engine::SceneObject>(&model);
    if (c.queued) hero.enemies.emplace_back(&lw.world->CreateObject("Head"));
    std::vector<std::string> errors;
    CheckPowerTargets(*lw.world, kSources, errors);
    ExpectFragments(errors, c.error ? std::vector<std::string>{"the target queue is empty, but record 0"}
                                    : std::vector<std::string>{});
  }
}

// Stop by stop the right answers take the queue's entries; one short, the last shot finds nobody
// though the level may still be won.
TEST(LevelFlowRules, TheRightAnswersDoNotOutrunTheTargetQueue) {
  // Stop 1 takes one entry and stop 2 takes secondShots. With 1 queued and 1 + 1 needed, stop 2 is
  // one short; with 2 queued and 1 + 2 needed, it is short again.
  const struct {
    const char* name;
    int queued;
    int secondShots;  // instances of stop 2's laser
    const char* error;
  } cases[] = {
      {"one entry a stop", 2, 1, nullptr},
      {"one short at stop 2", 1, 1, "the target queue holds 1, but the right answers up to stop 2 take 2"},
      {"a stop that fires twice", 2, 2, "the target queue holds 2, but the right answers up to stop 2 take 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelWorld lw;
    LevelKit kit;
    // Both answers of stop 1 fire a laser, but only the right one may count. If the wrong one did
    // too, the first row would need 3 entries and fail with its 2.
    for (const bool right : {true, false}) {  // a wrong answer's shots come from what is left
      Eventos& first = kit.Record(1, right ? 1 : 2, right);
      first.clipName = ClipName::laser;
      first.instances = 1;
    }
    Eventos& second = kit.Record(2, 1, true);
    second.clipName = ClipName::laser;
    second.instances = c.secondShots;
    kit.InstallTemplates(*lw.world);
    kit.Build(*lw.world);
    engine::AnimatorController normal;
    normal.assetName = "hero/normal";
    engine::AnimatorState laser = State("laser", 1, "");
    laser.events.push_back({0.5f, "Laser", {}});
    // push_back stores a copy, so the event has to be on the state before this line.
    normal.states.push_back(laser);
    auto& heroObject = lw.world->CreateObject("Hero");
    auto& model = lw.world->CreateObject("Model", &heroObject);
    model.AddComponent<engine::Animator>().controller = engine::Ref<engine::AnimatorController>(&normal);
    auto& hero = heroObject.AddComponent<PlayerController>();
    hero.hero = engine::Ref<engine::SceneObject>(&model);
    for (int k = 0; k < c.queued; ++k) hero.enemies.emplace_back(&lw.world->CreateObject("Head"));
    std::vector<std::string> errors;
    CheckPowerTargets(*lw.world, kSources, errors);
    ExpectFragments(errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
}

}  // namespace
