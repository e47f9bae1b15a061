// The hero's late-step runner: waypoint kinds and distances, stops, jumps, the "wait" tag,
// the end of the path and the hulk attack speed.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/services/LineRenderer.h"

#include "tests/game/hero/HeroRig.h"

using namespace engine;
using herotest::HeroRig;

namespace {
// At namespace scope so that the hook, a lambda without captures, can count into it.
int completedCalls = 0;

// Gameplay reports the level as completed once per Win call; counting the reports counts Win.
void CountWins() {
  // Call this after building the rig, whose constructor clears the links and would drop these
  // hooks. The count restarts for each rig.
  completedCalls = 0;
  Links().analytics.exists = [] { return true; };
  Links().analytics.levelCompleted = [] { ++completedCalls; };
}
}  // namespace

// One frame is enough for set-up. The root capsule stays enabled, while the ragdoll piece loses
// its collider and gravity and ignores the capsule, so it cannot push the hero as he runs.
TEST(HeroSetUp, RegistersCollectsRagdollAndFindsFirstAnimator) {
  HeroRig rig;
  rig.Step();
  EXPECT_EQ(PlayerController::i.get(), rig.hero);
  EXPECT_EQ(rig.hero->anim.get(), rig.normal->GetComponent<Animator>());
  // The hulk model is inactive at set-up, so its colliders (none here) are not collected.
  ASSERT_EQ(rig.hero->ragdoll.size(), 2u);
  EXPECT_TRUE(rig.hero->gameObject().GetComponent<CapsuleCollider>()->enabled());
  auto* piece = rig.piece->GetComponent<BoxCollider>();
  EXPECT_FALSE(piece->enabled());
  EXPECT_FALSE(rig.piece->GetComponent<Rigidbody>()->useGravity());
  EXPECT_TRUE(rig.piece->GetComponent<Rigidbody>()->enabled()) << "the body stays on; it rides along";
  EXPECT_TRUE(CollisionsIgnored(*piece, *rig.hero->gameObject().GetComponent<CapsuleCollider>()));
  // The pieces ride along while the hero runs.
  rig.Waypoint("Path", {0, 0, 20});
  // Set directly, since the set-up frame has already been spent above.
  rig.director->startGame = true;
  // Half a second at speed 6 is about 3 units, well past the 1 asked for. The unchanged local
  // position then shows that the piece moved only with its parent.
  rig.Step(30);
  EXPECT_GT(rig.piece->transform().position().z, 1.0f);
  EXPECT_EQ(rig.piece->transform().localPosition(), Vec3(0, 0, 0));
}

// The second hero is added after the rig's own and both set up in the same frame; the instance
// reference must stay with the first.
TEST(HeroSetUp, SecondHeroLeavesTheFirstRegistered) {
  HeroRig rig;
  auto& other = rig.world->CreateObject("Hero 2").AddComponent<PlayerController>();
  rig.Step();
  EXPECT_EQ(PlayerController::i.get(), rig.hero);
  EXPECT_NE(PlayerController::i.get(), &other);
}

TEST(HeroRunner, DistanceThresholds) {
  struct Case {
    const char* tag;
    float distance;
    bool stopOpened;
    int idPath;
    const char* state;
  };
  const Case cases[] = {
      {"TimeStop", 2.99f, true, 0, "Run"}, {"TimeStop", 3.0f, false, 0, "Run"}, {"Jump", 2.99f, false, 0, "jump"},
      {"Jump", 3.0f, false, 0, "Run"},     {"Path", 0.5f, false, 1, "idle"},    {"Path", 0.51f, false, 0, "Run"},
      {"Jump", 0.5f, false, 0, "jump"},    {"Other", 0.5f, false, 0, "idle"},   {"TimeStop", 0.5f, true, 0, "idle"},
  };
  for (const Case& c : cases) {
    HeroRig rig(1, /*jumpEvent=*/false);
    rig.hero->speed = 0;  // the hero stays at the tested distance
    rig.Record(1, 1, ClipName::laser);
    rig.Waypoint(c.tag, {0, 0, c.distance});
    // Keeps the path from ending when the first point is passed; otherwise the hero would win and
    // dance.
    rig.Waypoint("Path", {0, 0, 50});
    rig.Begin();
    rig.Step();
    const std::string where = std::string(c.tag) + " at " + std::to_string(c.distance);
    EXPECT_EQ(rig.hero->timeStop, c.stopOpened) << where;
    EXPECT_EQ(rig.director->timeStopOpen(), c.stopOpened) << where;
    EXPECT_EQ(rig.hero->idPath, c.idPath) << where;
    EXPECT_EQ(rig.anim().currentStateName(), c.state) << where;
  }
}

// Opening a stop must not repeat while the hero remains inside its range, and only a selection may
// move the index past it.
TEST(HeroRunner, StopOpensOnceAndHoldsUntilSelection) {
  HeroRig rig;
  Eventos& right = rig.Record(1, 1, ClipName::laser);
  right.correctChoise = true;
  right.secondsResume = 0.5f;
  // Not of button type, so the stop shows one button, for the first record.
  rig.Record(1, 3, ClipName::laser, false);
  Transform& stop = rig.Waypoint("TimeStop", {0, 0, 10}).transform();
  rig.Waypoint("Path", {0, 0, 20});
  rig.Begin();
  ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->timeStop; }));
  // The hero covers 0.1 a frame, so two frames of slack put the bound at 2.8.
  EXPECT_GT(Distance(rig.position(), stop.position()),
            3.0f - 2 * 6 * herotest::kFrame);  // opened on the first frame inside 3
  rig.Step(60 * 20);                           // time is slowed, not stopped: the hero reaches the stop and holds there
  EXPECT_EQ(rig.director->optionButtons().size(), 1u) << "ActiveTimeStop called more than once";
  EXPECT_LE(Distance(rig.position(), stop.position()), 0.5f);
  EXPECT_EQ(rig.hero->idPath, 0);
  // Two positions a second apart must match exactly: the hero holds at the stop and does not
  // creep.
  const Vec3 held = rig.position();
  rig.Step(60);
  EXPECT_EQ(rig.position(), held);

  // The choice closes the stop and steps the index at once, but running stays off until the option
  // has played out; the win below proves that it comes back.
  rig.director->Options(1);
  EXPECT_FALSE(rig.hero->timeStop);
  EXPECT_EQ(rig.hero->idPath, 1);
  EXPECT_FALSE(rig.hero->canRun);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->win; }, 60 * 30));
  // The end point is at 20 and counts as reached from 19.5; the extra 0.1 is slack.
  EXPECT_GT(rig.position().z, 19.4f);
  EXPECT_EQ(rig.director->optionButtons().size(), 0u);
}

// Arriving at a Jump point does not step the index. That is left to the jump clip's event, and
// without it the hero waits within 0.5 of the point.
TEST(HeroRunner, JumpWaypointPassesOnlyThroughItsEvent) {
  for (bool withEvent : {false, true}) {
    HeroRig rig(1, withEvent);
    Transform& jump = rig.Waypoint("Jump", {0, 0, 6}).transform();
    rig.Waypoint("Path", {0, 0, 12});
    rig.Begin();
    // Five seconds at speed 6 would cover 30 units, far more than the 12 of this path, so a hero
    // who has not won by then is held.
    rig.Step(60 * 5);
    if (withEvent) {
      EXPECT_TRUE(rig.hero->win);
      // One step from the jump event and one from reaching the Path point.
      EXPECT_EQ(rig.hero->idPath, 2);
    } else {
      EXPECT_EQ(rig.hero->idPath, 0);
      EXPECT_LE(Distance(rig.position(), jump.position()), 0.5f);
      EXPECT_FALSE(rig.hero->win);
    }
  }
}

TEST(HeroRunner, WaitTagFreezesMotionButNotTheWin) {
  HeroRig rig;
  CountWins();
  rig.Waypoint("Path", {5, 0, 5});
  rig.Begin();
  // This state carries the wait tag and loops, so the freeze lasts for the whole check.
  rig.anim().Play("pause");
  const Vec3 at = rig.position();
  const Quat facing = rig.hero->transform().rotation();
  rig.Step(60);
  EXPECT_EQ(rig.position(), at);
  EXPECT_EQ(rig.hero->transform().rotation(), facing);
  EXPECT_FALSE(rig.hero->win);
  // Index 1 equals the path's length, which is the winning condition. It has to fire even while
  // the wait state plays.
  rig.hero->idPath = 1;  // the end of the path was reached by someone else
  rig.Step();
  EXPECT_TRUE(rig.hero->win);
  EXPECT_EQ(completedCalls, 1);
}

TEST(HeroRunner, WinsOnceAndEveryDanceIsReachable) {
  std::set<std::string> dances;
  // Each seed gives a fresh world, and over the 40 of them each of the seven dances has to turn up
  // at least once.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    HeroRig rig(seed);
    // Comes after the rig is built, as its constructor resets the links.
    CountWins();
    rig.Waypoint("Path", {0, 0, 1});
    rig.Begin();
    // The point is 1 unit away and is reached in about 5 frames. The rest of the 120 give a
    // repeated win time to show up in the count.
    rig.Step(120);
    ASSERT_TRUE(rig.hero->win);
    EXPECT_TRUE(rig.director->winGame);
    EXPECT_EQ(completedCalls, 1) << "seed " << seed;
    const std::string& state = rig.anim().currentStateName();
    // A result of 0 means that the name starts with "dance".
    EXPECT_EQ(state.rfind("dance", 0), 0u) << state;
    dances.insert(state);
  }
  EXPECT_EQ(dances.size(), 7u);
}

// Each case raises a single block, so each has to hold the hero by itself. Unblocked, 60 frames
// would carry him about 6 units.
TEST(HeroRunner, NothingMovesBeforeStartAfterDeathOrWhileStopped) {
  enum class Block { NotStarted, Dead, StopGame };
  for (Block b : {Block::NotStarted, Block::Dead, Block::StopGame}) {
    HeroRig rig;
    rig.Waypoint("Path", {0, 0, 10});
    // A plain step in place of Begin, which would set the start flag that one case needs left off.
    rig.Step();
    rig.director->startGame = b != Block::NotStarted;
    if (b == Block::Dead) rig.hero->dead = true;
    if (b == Block::StopGame) rig.director->stopGame = true;
    rig.Step(60);
    EXPECT_EQ(rig.position(), Vec3(0, 0, 0)) << static_cast<int>(b);
  }
}

// An index outside the path (authored, or wrapped past the top) holds the hero where he
// stands instead of reading before the path's start; he runs on once the index is back in it.
TEST(HeroRunner, PathIndexBeforeTheStartHoldsTheHero) {
  // The nearest index below the path and the lowest an int can hold, which is where a wrapped
  // index lands.
  const int outside[] = {-1, std::numeric_limits<int>::min()};
  for (int idPath : outside) {
    HeroRig rig;
    CountWins();
    rig.Waypoint("Path", {0, 0, 3});
    rig.Begin();
    rig.hero->idPath = idPath;
    rig.Step(60);
    EXPECT_EQ(rig.position(), Vec3(0, 0, 0)) << idPath;
    // A negative index must not be taken for the end of the path, so no win may follow.
    EXPECT_FALSE(rig.hero->win) << idPath;
    rig.hero->idPath = 0;
    // From 3 units away the hero needs about 25 frames; 600 is only a ceiling.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->win; }, 600)) << idPath;
    EXPECT_EQ(completedCalls, 1);
  }
}

// The director and the jump event step the index by one; at the top it wraps (and then holds)
// rather than overflow.
TEST(HeroRunner, PathIndexStepsWrapAtTheTop) {
  // Signed overflow is undefined in C++, so both places that step the index have to wrap without
  // it. The record gives Options(1) an entry to choose.
  HeroRig rig;
  rig.Record(1, 1, ClipName::laser);
  rig.Waypoint("Path", {0, 0, 3});
  rig.Begin();
  rig.hero->idPath = std::numeric_limits<int>::max();
  rig.director->Options(1);
  EXPECT_EQ(rig.hero->idPath, std::numeric_limits<int>::min());
  rig.hero->idPath = std::numeric_limits<int>::max();
  // Calls the jump clip's operation directly, so no animation has to play to test the second
  // place.
  rig.normal->GetComponent<PowerInstancer>()->IdPathIncrement();
  EXPECT_EQ(rig.hero->idPath, std::numeric_limits<int>::min());
}

TEST(HeroRunner, HulkAttackStateSetsSpeedTwelveUntilAStomp) {
  struct Case {
    bool stomped;
    const char* state;
    float speed;
  };
  // Speed 6 is the rig's own value, so it means that the runner left the speed alone. Only the
  // charge state without a stomp raises it to 12.
  const Case cases[] = {{false, "hulkattacking", 12}, {true, "hulkattacking", 6}, {false, "h_run", 6}};
  for (const Case& c : cases) {
    HeroRig rig;
    rig.Waypoint("Path", {0, 0, 40});
    rig.Begin();
    rig.hero->SwitchHulk();
    rig.hero->h_attack = c.stomped;
    // Played after the switch, because the animator in use is then the hulk model's.
    rig.anim().Play(c.state);
    rig.Step();
    EXPECT_FLOAT_EQ(rig.hero->speed, c.speed) << c.state << " stomped " << c.stomped;
    // A hulk-tagged state is not replaced by the run state.
    EXPECT_EQ(rig.anim().currentStateName(), c.state);
  }
}

// The runner has to ask for h_run in hulk form, not Run, although both models' controllers contain
// both states.
TEST(HeroRunner, HulkFormRunsWithItsOwnState) {
  HeroRig rig;
  rig.Waypoint("Path", {0, 0, 40});
  rig.Begin();
  rig.hero->SwitchHulk();
  rig.Step(5);
  EXPECT_EQ(rig.anim().currentStateName(), "h_run");
  EXPECT_GT(rig.position().z, 0.0f);
}

TEST(HeroTraversal, FollowsPointsThenLandsAndRuns) {
  HeroRig rig;
  rig.Waypoint("Path", {0, 0, 60});
  SceneObject& route = rig.world->CreateObject("route");
  SceneObject& a = rig.world->CreateObject("a", &route);
  a.transform().SetPosition({0, 4, 8});
  SceneObject& b = rig.world->CreateObject("b", &route);
  b.transform().SetPosition({3, 0, 14});
  // The traversal is set up by hand, with no hook or rope, so this also covers a route followed
  // without either.
  rig.hero->grapPoints = {&a, &b};
  rig.hero->canRun = false;
  rig.hero->grapTime = true;
  rig.Begin();
  ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->idGrap == 1; }, 600));
  EXPECT_TRUE(rig.hero->grapTime);
  EXPECT_FALSE(rig.hero->canRun);
  // The index reached 1 during the last step; one more frame runs the last leg, which starts a
  // landing state.
  rig.Step();
  const std::string landing = rig.anim().currentStateName();
  EXPECT_TRUE(landing == "land" || landing == "land 2") << landing;
  ASSERT_TRUE(rig.StepUntil([&] { return !rig.hero->grapTime; }, 600));
  EXPECT_TRUE(rig.hero->canRun);
  EXPECT_EQ(rig.hero->idGrap, 2);
  // 0.5 is the arrival distance and 0.2 is one frame at twice speed 6.
  EXPECT_LE(Distance(rig.position(), b.transform().position()), 0.5f + 0.2f);
  // The landing clip has length 0.5 and leads on to Run, so a second is enough to see the change.
  rig.Step(60);
  EXPECT_EQ(rig.anim().currentStateName(), "Run");
}

// Runs the whole chain: stop, option, clip event, hook, route, path and win. The hook disappears
// before the route ends, and the hero must finish without it.
TEST(HeroTraversal, RopeRouteOutlastingItsHookEndsAndTheLevelIsWon) {
  HeroRig rig;
  // The rope-arm clip throws the hook through its timed event, as the shipped clip does.
  for (engine::AnimatorState& state : rig.normalCtl.states)
    if (state.name == "ropearm") state.events = {{0.2f, "Grap", {}}};
  SceneObject& hookTemplate = rig.world->NewTemplate("Grap");
  hookTemplate.AddComponent<LineRenderer>();
  rig.hero->grap = &hookTemplate;
  rig.world->CreateObject("anchor").SetTag("PoleaPoint");
  SceneObject& trail = rig.world->CreateObject("trail", rig.normal);
  trail.SetActive(false);
  rig.normal->GetComponent<PowerInstancer>()->trail = &trail;
  Eventos& rope = rig.Record(1, 1, ClipName::ropearm);
  rope.correctChoise = true;
  rig.Record(1, 3, ClipName::laser, false);
  SceneObject& hand = rig.world->CreateObject("rightHand", rig.normal);
  hand.transform().SetLocalPosition({0.4f, 1.2f, 0.3f});
  rig.hero->rightPunch = &hand.transform();
  rig.Waypoint("TimeStop", {0, 0, 6});
  rig.Waypoint("Path", {0, 0, 62});
  // About 40 units of route: more than the hook's 2 s carry the hero at twice his speed.
  SceneObject& route = rig.world->CreateObject("route");
  // The first leg is about 16 units and the second 14, so the 24 covered in the hook's 2 seconds
  // end on the second leg.
  route.SetTag("GrapPoint");
  for (Vec3 at : {Vec3(0, 6, 18), Vec3(0, 6, 32), Vec3(0, 0, 44)})
    rig.world->CreateObject("point", &route).transform().SetPosition(at);
  rig.Begin();
  // The stop has to be open before an option is chosen.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.director->timeStopOpen(); }));
  rig.director->Options(1);
  EXPECT_FALSE(rig.hero->canRun);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->grapTime; }, 120)) << "the clip throws the hook";
  ASSERT_TRUE(rig.hero->gp);
  ASSERT_TRUE(rig.hero->line);
  // A separate reference to the hook. It tests false once the hook is destroyed, which is how the
  // loop below notices.
  const Ref<SceneObject> alive = rig.hero->gp;
  int pointWhenHookWent = -1;
  // Gives the rope one frame to be written before its end is compared with the hook.
  rig.Step();
  ASSERT_TRUE(rig.StepUntil(
      [&] {
        if (alive) {
          EXPECT_LT(rig.hero->idGrap, 2) << "the route is longer than the hook lives";
          EXPECT_EQ(rig.hero->line->GetPosition(1), alive->transform().position()) << "the rope ends at the hook";
        } else if (pointWhenHookWent < 0) {
          // Keeps the index from the first check that finds the hook gone; -1 means that it was
          // still there.
          pointWhenHookWent = rig.hero->idGrap;
        }
        return !rig.hero->grapTime;
      },
      60 * 20))
      << "the hero hangs on the route";
  // Without this a hook that outlived the route would also satisfy the upper bound, as -1 is below
  // 3.
  EXPECT_GE(pointWhenHookWent, 0);
  EXPECT_LT(pointWhenHookWent, 3) << "the hook went mid-route";
  EXPECT_TRUE(rig.hero->canRun);
  // One frame at speed 12 is 0.2, and the remaining 0.1 is slack.
  EXPECT_LE(Distance(rig.position(), Vec3(0, 0, 44)), 0.5f + 0.3f);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.hero->win; }, 60 * 20));
  EXPECT_GT(rig.position().z, 61.4f);
  // The hero leaves the route a little above the ground; steering in 3D at the last waypoint
  // brings him back down.
  EXPECT_NEAR(rig.position().y, 0, 0.3f);
}
