// Dead-prop triggers, armed only while the chosen option allows a prop attack.
#include <gtest/gtest.h>

#include "tests/game/props/PropKit.h"

using namespace engine;
using proptest::PropWorld;

namespace {
// Plain pointers into the PropWorld that built the crane, valid only while that world and these
// objects live.
struct Crane {
  DeadPropTrigger* trigger;
  SceneObject* load;
  Rigidbody* body;
};

// A crate hanging above the hero, dropped by a trigger beside the path.
Crane Build(PropWorld& w) {
  SceneObject& load = w.Box("crate", {0, 4, 0}, "DeadProp", true, {1.5f, 1, 1.5f});
  Rigidbody* body = load.GetComponent<Rigidbody>();
  // Gravity starts off so that Dropped is false at first and a true result must come from the
  // trigger.
  body->SetUseGravity(false);
  SceneObject& zone = w.world->CreateObject("hook");
  zone.transform().SetPosition({3, 4, 0});
  auto& c = zone.AddComponent<BoxCollider>();
  c.SetIsTrigger(true);
  auto& t = zone.AddComponent<DeadPropTrigger>();
  t.deadProp = &load;
  return {&t, &load, body};
}

// Both conditions are needed to fall: a kinematic body ignores gravity, and a free body without
// gravity would just hang there.
bool Dropped(const Crane& c) { return !c.body->isKinematic() && c.body->useGravity(); }
}  // namespace

TEST(DeadProp, DropsOnlyOnPowerWhilePropAttackIsSet) {
  struct Case {
    const char* name;
    bool propAttack;
    const char* tag;
    bool trigger;
    bool drops;
  };
  const Case cases[] = {
      {"power trigger, armed", true, "Power", true, true},   {"power collision, armed", true, "Power", false, true},
      {"power trigger, clear", false, "Power", true, false}, {"power collision, clear", false, "Power", false, false},
      {"player, armed", true, "Player", true, false},        {"props, armed", true, "Props", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropWorld w;
    Crane crane = Build(w);
    w.Step();
    w.director->propAttack = c.propAttack;
    // The callbacks are called directly and no frame follows, so physics cannot deliver a second
    // contact and the count of one "drop" record is exact.
    if (c.trigger) {
      SceneObject& o = w.Box("other", {3, 4, 0}, c.tag);
      crane.trigger->OnTriggerEnter(*o.GetComponent<Collider>());
    } else {
      crane.trigger->OnCollisionEnter(w.Hit(c.tag, {3, 4, 0}));
    }
    EXPECT_EQ(Dropped(crane), c.drops);
    EXPECT_EQ(w.Records("drop"), c.drops ? 1 : 0);
  }
}

TEST(DeadProp, AClearFlagDoesNotArmTheTriggerForLater) {
  PropWorld w;
  Crane crane = Build(w);
  w.Step();
  SceneObject& power = w.PowerTrigger({3, 4, 0});
  w.Step(3);
  EXPECT_FALSE(Dropped(crane));
  w.director->propAttack = true;  // the flag rises while the power still sits in the trigger
  // The power has not left the trigger, so no new enter event arises; thirty frames show that the
  // flag alone is not polled.
  w.Step(30);
  EXPECT_FALSE(Dropped(crane));
  // A new contact while the flag is set drops it.
  power.transform().SetPosition({20, 4, 0});
  // The frames spent at x = 20 let the contact end. Moving away and back without a step between
  // would not give a fresh enter event.
  w.Step(2);
  power.transform().SetPosition({3, 4, 0});
  w.Step(2);
  EXPECT_TRUE(Dropped(crane));
}

TEST(DeadProp, TheDroppedCrateKillsTheHeroBeneath) {
  PropWorld w;
  Crane crane = Build(w);
  w.Step();
  w.director->propAttack = true;
  w.PowerTrigger({3, 4, 0});
  ASSERT_TRUE(w.StepUntil([&] { return w.hero->dead; }, 120));
  EXPECT_TRUE(Dropped(crane));
  // The crate started at y = 4, so being below 3.5 shows that it had really fallen by the time the
  // hero died.
  EXPECT_LT(crane.load->transform().position().y, 3.5f);
}
