/*
 * Checks which state an animator is in and how requests, triggers and transitions change it, and
 * then how a controller's data is validated and described to the content system. Most animator
 * tests share one set of four states and add transitions before calling Build. A direct Play takes
 * effect at once, while a trigger waits for the next step of the world. State time tells a
 * restarted state from one that simply went on.
 */
#include <gtest/gtest.h>

#include "tests/engine/animation/AnimationFixture.h"

using namespace engine;
using animtest::AnimationFixture;
using animtest::Mark;
using animtest::State;

namespace {

// Run loops, punch moves on to Run when it ends, and dance1 and pass have no next state. The order
// matters, since the validation cases below edit states by index and expect that index in the
// error path.
void HeroController(AnimatorController& c) {
  c.defaultState = "Run";
  c.states = {State("Run", 0.5f, true, "", {Mark(0, "step")}), State("dance1", 2.0f, false, "wait", {Mark(0, "dance")}),
              State("punch", 0.5f, false, "hulkattack", {}, "Run"), State("pass", 1.0f, false, "done")};
}

TEST(AnimatorStates, StartsInTheDefaultStateAndReportsNameAndTag) {
  AnimationFixture f;
  HeroController(f.controller);
  f.Build();
  f.world->Step(0.0625f);
  EXPECT_EQ(f.animator->currentStateName(), "Run");
  EXPECT_EQ(f.animator->currentStateTag(), "");
  // The name and tag are read straight after Play with no step in between, so the change must be
  // immediate.
  f.animator->Play("dance1");
  EXPECT_EQ(f.animator->currentStateName(), "dance1");
  EXPECT_EQ(f.animator->currentStateTag(), "wait");
  EXPECT_TRUE(f.animator->IsTag("wait"));
  EXPECT_FALSE(f.animator->IsTag("jump"));
  f.animator->Play("Run");
  EXPECT_TRUE(f.animator->IsTag(""));
  EXPECT_FALSE(f.animator->IsTag("wait"));
}

TEST(AnimatorStates, RequestingThePlayingStateKeepsItsTime) {
  AnimationFixture f;
  HeroController(f.controller);
  f.Build();
  f.animator->Play("dance1");
  for (int i = 0; i < 10; ++i) {
    f.animator->Play("dance1");  // as per-frame code does
    f.world->Step(0.0625f);
  }
  // Ten frames of 0.0625 add up to 0.625, which holds only if none of the repeated requests
  // restarted the state.
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.625);
  // The mark at 0 would fire again on a restart. Run's own mark is missing because Play left Run
  // before the first frame.
  EXPECT_EQ(f.recorder->labels(), std::vector<std::string>{"dance"});
  f.animator->Play("Run");
  f.animator->Play("dance1");  // another state in between: from the start again
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.0);
}

TEST(AnimatorStates, RebindMakesTheNextRequestStartFromTheBeginning) {
  AnimationFixture f;
  HeroController(f.controller);
  f.Build();
  f.animator->Play("dance1");
  f.Frames(8, 0.0625f);
  f.animator->SetTrigger("pass");
  // Rebind returns to the default state and drops the pending trigger at once, without a step.
  f.animator->Rebind();
  EXPECT_EQ(f.animator->currentStateName(), "Run");
  EXPECT_FALSE(f.animator->IsTriggerSet("pass"));
  f.animator->Play("dance1");
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.0);
  f.world->Step(0.0625f);
  // The second dance proves a real restart: the mark at 0 fires again, although dance1 was also
  // the state playing before the rebind.
  EXPECT_EQ(f.recorder->labels(), (std::vector<std::string>{"dance", "dance"}));

  // A rebind with a name the controller lacks still resets and plays nothing else.
  f.Frames(4, 0.0625f);
  f.animator->Rebind();
  f.animator->Play("no such state");
  EXPECT_EQ(f.animator->currentStateName(), "Run");
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.0);
}

TEST(AnimatorStates, UnknownStateWarnsAndChangesNothing) {
  AnimationFixture f;
  HeroController(f.controller);
  f.Build();
  f.animator->Play("dance1");
  f.Frames(4, 0.0625f);
  f.animator->Play("dance9");
  // One warning for one request, naming both the controller and the state it lacks.
  EXPECT_EQ(log::Count("controller 'test/hero' has no state \"dance9\"", LogLevel::Warning), 1u);
  EXPECT_EQ(f.animator->currentStateName(), "dance1");
  // Four frames of 0.0625, so the failed request did not set the time back either.
  EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.25);
}

TEST(AnimatorStates, DisabledAnimatorIgnoresRequests) {
  AnimationFixture f;
  HeroController(f.controller);
  f.Build();
  f.world->Step(0.0625f);
  f.animator->SetEnabled(false);
  f.animator->Play("dance1");
  f.animator->SetTrigger("punch");
  // Requests made while disabled are dropped and not queued. Neither the state nor the trigger
  // appears after enabling and stepping once.
  f.animator->SetEnabled(true);
  f.world->Step(0.0625f);
  EXPECT_EQ(f.animator->currentStateName(), "Run");
  EXPECT_FALSE(f.animator->IsTriggerSet("punch"));
}

TEST(AnimatorStates, TriggersTakeTheFirstMatchingTransition) {
  struct Case {
    const char* name;
    const char* start;
    // Each transition reads as trigger, state it leaves, state it enters. Either an asterisk or an
    // empty second entry stands for any state.
    std::vector<AnimatorTransition> transitions;
    std::vector<const char*> triggers;
    const char* want;
    // Triggers that must remain set after the step. One that causes a transition is used up, and
    // one that finds no match stays.
    std::vector<const char*> stillSet;
  };
  const Case cases[] = {
      {"from the current state", "Run", {{"punch", "Run", "punch"}}, {"punch"}, "punch", {}},
      {"from any state, written *", "dance1", {{"pass", "*", "pass"}}, {"pass"}, "pass", {}},
      {"from any state, written empty", "dance1", {{"pass", "", "pass"}}, {"pass"}, "pass", {}},
      {"from another state: stays set", "dance1", {{"punch", "Run", "punch"}}, {"punch"}, "dance1", {"punch"}},
      {"no transition uses it: stays set", "Run", {}, {"pass"}, "Run", {"pass"}},
      {"first listed wins", "Run", {{"punch", "Run", "pass"}, {"punch", "*", "punch"}}, {"punch"}, "pass", {}},
      {"one transition per frame",
       "Run",
       {{"punch", "Run", "punch"}, {"pass", "punch", "pass"}},
       {"punch", "pass"},
       "punch",
       {"pass"}},
      {"any state into the playing one does not restart it",
       "pass",
       {{"pass", "*", "pass"}},
       {"pass"},
       "pass",
       {"pass"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimationFixture f;
    HeroController(f.controller);
    f.controller.transitions = c.transitions;
    f.Build();
    f.animator->Play(c.start);
    // Gives the start state 0.125 s of time first, so that a state entered later can be told apart
    // by its smaller time.
    f.Frames(2, 0.0625f);
    for (const char* t : c.triggers) f.animator->SetTrigger(t);
    f.world->Step(0.0625f);
    EXPECT_EQ(f.animator->currentStateName(), c.want);
    for (const char* t : {"punch", "pass"}) {
      // Compares the text, since two char pointers would compare as addresses.
      const bool want = std::find_if(c.stillSet.begin(), c.stillSet.end(),
                                     [&](const char* s) { return std::string(s) == t; }) != c.stillSet.end();
      EXPECT_EQ(f.animator->IsTriggerSet(t), want) << t;
    }
    // Checked only when the state changed. The transition is taken before time advances in that
    // step, so the new state already has one frame, 0.0625. A state that stayed would be at
    // 0.1875.
    if (std::string(c.want) != c.start) {
      EXPECT_DOUBLE_EQ(f.animator->stateTime(), 0.0625) << "starts on entry";
    }
  }
}

TEST(AnimatorStates, ASetTriggerIsTakenOnceItsStateComesAndResetClearsIt) {
  AnimationFixture f;
  HeroController(f.controller);
  f.controller.transitions = {{"punch", "Run", "punch"}};
  f.Build();
  f.animator->Play("dance1");
  f.animator->SetTrigger("punch");
  // The only transition leaves Run, so in dance1 the trigger finds no match and waits for as long
  // as needed.
  f.Frames(2, 0.0625f);
  EXPECT_EQ(f.animator->currentStateName(), "dance1");
  f.animator->Play("Run");
  // Back in Run, the trigger set earlier is now taken without being set again.
  f.world->Step(0.0625f);
  EXPECT_EQ(f.animator->currentStateName(), "punch");
  // One frame was already spent in punch, so these eight bring it to 0.5625, past its length of
  // 0.5.
  f.Frames(8, 0.0625f);  // punch ends and moves on to Run
  EXPECT_EQ(f.animator->currentStateName(), "Run");

  f.animator->SetTrigger("punch");
  // The reset comes before any step, so the trigger is gone before a transition can see it.
  f.animator->ResetTrigger("punch");
  f.world->Step(0.0625f);
  EXPECT_EQ(f.animator->currentStateName(), "Run");
}

TEST(AnimatorStates, CopiesStartFreshWithTheSameController) {
  AnimationFixture f;
  HeroController(f.controller);
  f.Build();
  f.animator->Play("dance1");
  f.Frames(4, 0.0625f);
  // The copy is made while the original is in dance1 at 0.25 s, so a copied playing state would
  // show at once.
  SceneObject& copy = f.world->Instantiate(*f.object);
  auto* a = copy.GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The controller is shared by pointer, so both animators read the same states, while the current
  // state belongs to each.
  EXPECT_EQ(a->controller.get(), &f.controller);
  EXPECT_EQ(a->currentStateName(), "Run");
  f.world->Step(0.0625f);
  EXPECT_EQ(a->currentStateName(), "Run");
  EXPECT_EQ(f.animator->currentStateName(), "dance1");
  // The copy has registered with the animation system in its own right, next to the original.
  EXPECT_EQ(AnimationSystem::Of(*f.world).count(), 2u);
}

TEST(AnimatorStates, CallableByNameFromLevelData) {
  AnimationFixture f;
  HeroController(f.controller);
  f.controller.transitions = {{"pass", "*", "pass"}};
  f.Build();
  f.world->Step(0.0625f);
  // Goes through the operation names that level data uses, not the C++ methods, so renaming an
  // operation breaks this test even if the methods still work.
  EXPECT_TRUE(CallOp(*f.animator, "Play", Arg(std::string("dance1"))));
  EXPECT_EQ(f.animator->currentStateName(), "dance1");
  EXPECT_TRUE(CallOp(*f.animator, "SetTrigger", Arg(std::string("pass"))));
  f.world->Step(0.0625f);
  EXPECT_EQ(f.animator->currentStateName(), "pass");
  EXPECT_TRUE(CallOp(*f.animator, "Rebind"));
  EXPECT_EQ(f.animator->currentStateName(), "Run");
}

TEST(AnimatorController, ValidationNamesThePlaceAndWhatWasExpected) {
  struct Case {
    const char* name;
    void (*edit)(AnimatorController&);
    const char* error;  // "" for a sound controller
  };
  // Each case spoils one thing in a sound controller and lists the path the error must contain.
  // For example, an event at 0.75 lies past the 0.5 length of state 0.
  const Case cases[] = {
      {"sound", [](AnimatorController&) {}, ""},
      {"empty state name", [](AnimatorController& c) { c.states[1].name = ""; },
       "states/1/name: expected a state name"},
      {"duplicate", [](AnimatorController& c) { c.states[1].name = "Run"; }, "states/1/name: expected a unique name"},
      {"unknown default", [](AnimatorController& c) { c.defaultState = "Walk"; }, "defaultState: expected the name"},
      {"unknown next", [](AnimatorController& c) { c.states[2].next = "Walk"; }, "states/2/next: expected the name"},
      {"negative length", [](AnimatorController& c) { c.states[0].length = -1; }, "states/0/length"},
      {"negative speed", [](AnimatorController& c) { c.states[0].speed = -2; }, "states/0/speed"},
      {"event past the end", [](AnimatorController& c) { c.states[0].events[0].time = 0.75f; },
       "states/0/events/0/time: expected a time within"},
      {"event without operation", [](AnimatorController& c) { c.states[0].events[0].operation = ""; },
       "states/0/events/0/operation"},
      {"transition to nowhere",
       [](AnimatorController& c) {
         c.transitions = {{"punch", "*", "Walk"}};
       },
       "transitions/0/to"},
      {"transition from nowhere",
       [](AnimatorController& c) {
         c.transitions = {{"punch", "Walk", "Run"}};
       },
       "transitions/0/from"},
      {"transition without trigger",
       [](AnimatorController& c) {
         c.transitions = {{"", "*", "Run"}};
       },
       "transitions/0/trigger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatorController controller;
    // The controller is built anew for each case, so one edit cannot carry over into the next.
    HeroController(controller);
    c.edit(controller);
    const std::string err = controller.OnLoaded("content");
    // The sound case needs an exact match, because searching for an empty text succeeds in any
    // string and would let every error pass.
    if (std::string(c.error).empty()) EXPECT_EQ(err, "");
    else EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
}

TEST(AnimatorController, RegisteredForContentWithItsFields) {
  // Uses a registry of its own, so only what RegisterAnimationTypes adds can be found in it.
  TypeRegistry types;
  RegisterAnimationTypes(types);
  const TypeInfo* ctrl = types.Find("AnimatorController");
  ASSERT_NE(ctrl, nullptr);
  EXPECT_TRUE(ctrl->isAsset);
  EXPECT_EQ(ctrl->assetFolder, "animations");
  const FieldInfo* states = ctrl->FindField("states");
  ASSERT_NE(states, nullptr);
  // These checks are fatal because the next lines follow the pointers: only a list is sure to have
  // an element type whose struct can be read.
  ASSERT_EQ(states->type->kind, FieldKind::List);
  const StructInfo* state = states->type->element->structInfo;
  ASSERT_NE(state, nullptr);
  // Content files refer to these fields by name, so a renamed or dropped one would break existing
  // controllers.
  for (const char* field : {"name", "tag", "length", "loop", "speed", "next", "events", "cameraOffset", "blend"}) {
    bool found = false;
    for (const auto& fi : state->fields) found = found || fi.name == field;
    EXPECT_TRUE(found) << field;
  }
  const TypeInfo* animator = types.Find("Animator");
  ASSERT_NE(animator, nullptr);
  // The same holds for operations, which events and level data call by name.
  for (const char* op : {"Play", "SetTrigger", "ResetTrigger", "Rebind"})
    EXPECT_NE(animator->FindOp(op), nullptr) << op;
}

}  // namespace
