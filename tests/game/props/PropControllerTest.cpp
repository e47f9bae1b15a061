// Pulsing, fuses, knocks and explosions of props.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/RunLog.h"
#include "engine/tween/Ease.h"
#include "tests/game/props/PropKit.h"

using namespace engine;
using proptest::PropWorld;

namespace {
constexpr float kFrame = herotest::kFrame;
}

TEST(Prop, PulsesBetweenAbsoluteScales115And100OnceTheLevelStarts) {
  PropWorld w;
  PropController& p = w.Prop("vase", {0, 0.5f, 30}, false);
  Transform& t = p.transform();
  w.Step(90);
  EXPECT_EQ(t.localScale(), Vec3(1, 1, 1)) << "nothing before the level starts";
  EXPECT_FALSE(p.once);
  w.Start();
  w.Step();
  EXPECT_TRUE(p.once);
  // Read after the step, because `once` flips during the first started frame and the pulse is
  // timed from there.
  const double started = w.now();  // the pulse begins in the first started frame
  // Out from the authored scale along an in-out sine...
  w.StepUntil([&] { return w.now() - started >= 0.25 - 1e-9; });
  // The frame that ends the wait need not fall exactly on 0.25, so the curve is evaluated at the
  // time actually reached. At 0.25 the in-out sine gives about 0.146, hence a scale near 1 + 114 *
  // 0.146 = 17.7.
  const float quarter = static_cast<float>(w.now() - started);
  EXPECT_NEAR(t.localScale().x, 1 + 114 * Evaluate(Ease::InOutSine, quarter), 0.5f);
  // ... to 115, back to 100, and so on.
  w.StepUntil([&] { return w.now() - started >= 1.0 + kFrame / 2; });
  EXPECT_NEAR(t.localScale().x, 115, 0.1f);
  w.StepUntil([&] { return w.now() - started >= 2.0 + kFrame / 2; });
  EXPECT_NEAR(t.localScale().x, 100, 0.1f);
  w.StepUntil([&] { return w.now() - started >= 2.25 - 1e-9; });
  const float back = static_cast<float>(w.now() - started - 2);
  // From here on the pulse starts at 100, not at the authored 1, so the span is 15: a quarter
  // second in, about 100 + 15 * 0.146 = 102.2.
  EXPECT_NEAR(t.localScale().x, 100 + 15 * Evaluate(Ease::InOutSine, back), 0.2f);
  w.StepUntil([&] { return w.now() - started >= 3.0 + kFrame / 2; });
  EXPECT_NEAR(t.localScale().y, 115, 0.1f);
  EXPECT_NEAR(t.localScale().z, 115, 0.1f);
}

TEST(Prop, FuseCountsFromTheFirstStartedFrame) {
  struct Case {
    const char* name;
    bool explosive;
    float seconds;
    float powerAt;  // seconds after the start; negative: no power
    float goneAt;   // negative: never explodes
  };
  // A fuse of zero or less means no fuse, yet such a prop still explodes on power. With a fuse of
  // 3 and power at 1 the contact wins and the prop is gone at 1. A non-explosive prop ignores its
  // fuse time.
  const Case cases[] = {
      {"fused", true, 1.5f, -1, 1.5f},          {"no fuse", true, 0, -1, -1},
      {"negative fuse", true, -2, -1, -1},      {"no fuse, power", true, 0, 0.5f, 0.5f},
      {"power before the fuse", true, 3, 1, 1}, {"not explosive", false, 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PropWorld w;
    PropController& p = w.Prop("barrel", {0, 0.5f, 30}, c.explosive, c.seconds);
    Ref<SceneObject> barrel(&p.gameObject());
    // Longer than the 1.5 second fuse, so a fuse counted from loading would already be spent
    // before Start.
    w.Step(120);  // loaded two seconds before the level starts
    w.Start();
    const double started = w.now();
    bool powered = false;
    double gone = -1;
    // Six seconds exceed the longest fuse of three, so a prop that is still there afterwards
    // counts as never exploding.
    while (w.now() - started < 6) {
      if (!powered && c.powerAt >= 0 && w.now() - started >= c.powerAt - 1e-9) {
        powered = true;
        w.PowerTrigger(p.transform().position());
      }
      w.Step();
      if (!barrel) {
        gone = w.now() - started;
        break;
      }
    }
    if (c.goneAt < 0) {
      EXPECT_LT(gone, 0);
      continue;
    }
    // The object is seen to be gone only after a full step, and a power contact needs a physics
    // step first, hence the allowance of two and a half frames.
    EXPECT_NEAR(gone, c.goneAt, 2.5 * kFrame);
    // In the case with power at 1 the fuse would have been due at 3; waiting until about 5 shows
    // that no second explosion or effect comes from it.
    w.StepFor(4);
    EXPECT_EQ(w.Records("explode"), 1) << "a dropped fuse never fires";
    EXPECT_EQ(w.Copies("BlastFX"), 1);
  }
}

TEST(Prop, ExplosionKillsByTagAndCarrierAndLeavesEnemiesAlone) {
  PropWorld w;
  PropController& barrel = w.Prop("barrel", {0, 0.5f, 20}, true);
  w.PlaceHero({0, 0, 14});
  // Distances along the ground decide who is hit: the hero is 6 from the barrel, "near" is 5 (3
  // across, 4 along) and "far" is 12. The blast radius must cover the first two and not the third.
  auto near = w.MakeHostage({3, 0, 24}, 0.1f, 5, "near");
  auto far = w.MakeHostage({0, 0, 32}, 0.1f, 5, "far");
  SceneObject& enemy = w.Box("enemy", {-4, 1, 20}, "Enemy", false);
  // Without gravity the enemy's velocity stays exactly zero unless the blast touches it, which the
  // exact comparison further down depends on.
  enemy.GetComponent<Rigidbody>()->SetUseGravity(false);
  SceneObject& crate = w.Box("crate", {2, 0.5f, 16}, "Props");
  SceneObject& dummy = w.Box("dummy", {-2, 1, 20}, "Player", false);  // tagged, but no character
  dummy.GetComponent<Rigidbody>()->SetUseGravity(false);
  SceneObject& heroPiece = *w.piece;
  w.Start();
  w.Step();

  barrel.Explode();
  EXPECT_TRUE(w.hero->dead);
  EXPECT_FALSE(near.anim()->enabled());
  EXPECT_TRUE(far.anim()->enabled()) << "beyond the radius";
  EXPECT_EQ(w.Copies("BlastFX"), 1);
  // Pushed away from the barrel and upwards, at once.
  const Vec3 crateV = crate.GetComponent<Rigidbody>()->velocity();
  EXPECT_FALSE(crate.GetComponent<Rigidbody>()->isKinematic());
  // The crate lies 2 along +x and 4 along -z from the barrel, so these signs mean "away". Both
  // centres are at the same height, so the upward part is a lift added by the blast.
  EXPECT_GT(crateV.x, 0);
  EXPECT_LT(crateV.z, 0);
  EXPECT_GT(crateV.y, 0);
  EXPECT_GT(glm::length(dummy.GetComponent<Rigidbody>()->velocity()), 0.1f);
  EXPECT_GT(glm::length(heroPiece.GetComponent<Rigidbody>()->velocity()), 0.1f);
  EXPECT_GT(glm::length(near.spine->GetComponent<Rigidbody>()->velocity()), 0.1f);
  EXPECT_EQ(enemy.GetComponent<Rigidbody>()->velocity(), Vec3(0, 0, 0));
  // The run log names each victim.
  const auto& records = w.world->runLog().records();
  const auto blast =
      std::find_if(records.begin(), records.end(), [](const RunLog::Record& r) { return r.kind == "explode"; });
  ASSERT_NE(blast, records.end());
  EXPECT_EQ(blast->Str("object"), "barrel");
  std::vector<std::string> victims;
  // Starts after the explosion's own record, so deaths must be logged later than the blast that
  // caused them. The comparison below also fixes their order, and leaves out the dummy, which was
  // pushed but has no character to kill.
  for (auto r = blast + 1; r != records.end(); ++r)
    if (r->kind == "death" && r->Str("cause") == "Explosion") victims.push_back(r->Str("object") + "/" + r->Str("tag"));
  EXPECT_EQ(victims, (std::vector<std::string>{"Hero/Player", "near/Inocent"}));

  // Explode does not remove the prop on the spot; the reference `barrel` stays usable until the
  // next step, after which this Ref is empty.
  Ref<SceneObject> gone(&barrel.gameObject());
  w.Step();
  EXPECT_FALSE(gone);
  // A hostage dies in two stages: her animator is off as soon as the blast hits, while `dead` and
  // the director's flag are checked after this delay.
  w.StepFor(1.1);
  EXPECT_TRUE(near.c->dead);
  EXPECT_TRUE(w.director->inocentDead);
}

TEST(Prop, AHostageWithTwoTaggedCollidersInTheBlastDiesTwice) {
  PropWorld w;
  PropController& barrel = w.Prop("barrel", {0, 0.5f, 20}, true);
  // Moved 40 away from the barrel, so that the hero takes no part in the blast.
  w.PlaceHero({0, 0, -20});
  auto h = w.MakeHostage({3, 0, 22}, 0.1f);
  // The blast works through colliders, not characters, so a second collider on the tagged root
  // makes the same hostage count twice.
  h.root->AddComponent<SphereCollider>().SetCenter({0, 1.7f, 0});
  w.Start();
  w.Step();
  barrel.Explode();
  EXPECT_EQ(w.Records("death", "object", "Hostage"), 2);
  w.StepFor(1.1);
  EXPECT_EQ(w.Records("hostage", "state", "dead"), 2) << "each death starts its own routine";
}

TEST(Prop, PowerKnocksAPlainPropAlongXOncePerContact) {
  struct Case {
    const char* name;
    bool trigger;
  };
  for (const Case& c : {Case{"trigger", true}, Case{"collision", false}}) {
    SCOPED_TRACE(c.name);
    PropWorld w;
    PropController& p = w.Prop("crate", {0, 0.5f, 20}, false);
    Rigidbody& body = *p.gameObject().GetComponent<Rigidbody>();
    body.SetMass(2);
    body.SetUseGravity(false);
    w.Start();
    w.Step();
    for (int k = 1; k <= 2; ++k) {
      if (c.trigger) {
        SceneObject& power = w.PowerTrigger({0, 0.5f, 20});
        p.OnTriggerEnter(*power.GetComponent<Collider>());
      } else {
        p.OnCollisionEnter(w.Hit("Power", {0, 0.5f, 19.5f}));
      }
      EXPECT_FALSE(body.isKinematic());
      // An impulse of 5 on a mass of 2 adds 2.5 per contact: 2.5 after the first, 5 after the
      // second. No frame runs in between and gravity is off, so the speeds add up exactly. The
      // push follows x although the hit comes from the z side.
      EXPECT_NEAR(body.velocity().x, k * 5.0f / 2, 1e-4f) << "impulse " << k;
      EXPECT_NEAR(body.velocity().z, 0, 1e-4f);
    }
    EXPECT_TRUE(p.gameObject().alive());
    EXPECT_EQ(w.Records("explode"), 0);
  }
}

TEST(Prop, OnlyPowerContactsReachProps) {
  PropWorld w;
  PropController& barrel = w.Prop("barrel", {0, 0.5f, 20}, true);
  w.Start();
  w.Step();
  // The barrel is explosive, so a single accepted tag would destroy it. The lower-case "power"
  // shows that the comparison is case-sensitive.
  for (const char* tag : {"Player", "Bullet", "Props", "Hulk", "power"}) {
    barrel.OnCollisionEnter(w.Hit(tag, {0, 0.5f, 19.5f}));
    // Placed 20 away from the barrel, so the step after the loop cannot add a real contact to the
    // direct calls.
    SceneObject& other = w.Box(std::string("o-") + tag, {0, 3, 0}, tag);
    barrel.OnTriggerEnter(*other.GetComponent<Collider>());
  }
  w.Step();
  EXPECT_TRUE(barrel.gameObject().alive());
  EXPECT_EQ(w.Records("explode"), 0);
}

TEST(Prop, APowerFlyingIntoABarrelBlowsItUpThroughPhysics) {
  PropWorld w;
  PropController& barrel = w.Prop("barrel", {0, 0.5f, 20}, true);
  Ref<SceneObject> b(&barrel.gameObject());
  w.Start();
  SceneObject& power = w.PowerTrigger({0, 0.5f, 10});
  // At 0.25 per frame the power covers the 10 units to the barrel's centre in about 40 frames; the
  // steps are small enough not to jump over it. The loop ends early once the Ref is empty, and 120
  // frames is the limit.
  for (int f = 0; f < 120 && b; ++f) {
    power.transform().SetPosition(power.transform().position() + Vec3(0, 0, 0.25f));
    w.Step();
  }
  EXPECT_FALSE(b);
  EXPECT_EQ(w.Records("explode", "object", "barrel"), 1);
}

TEST(Prop, APropThrownByABlastKeepsPulsingAndDoesNotExplode) {
  PropWorld w;
  w.Prop("first", {0, 0.5f, 20}, true, 1);
  // Explosive but without a fuse, and 3 units from the first barrel, so it is within the blast. If
  // being hit by an explosion counted as a trigger, there would be two "explode" records.
  PropController& second = w.Prop("second", {3, 0.5f, 20}, true);
  // Its top is at y = 0, which gives the thrown prop something to land on during the long wait.
  w.Box("floor", {0, -0.5f, 20}, "Ground", true, {40, 1, 40});
  Ref<SceneObject> thrown(&second.gameObject());
  w.Start();
  w.StepFor(1.1);
  ASSERT_EQ(w.Records("explode"), 1);
  ASSERT_TRUE(thrown);
  EXPECT_FALSE(thrown->GetComponent<Rigidbody>()->isKinematic());
  w.StepFor(0.2);
  EXPECT_GT(thrown->transform().position().y, 1.5f) << "thrown up by the blast";
  // Long enough for the flight and the landing, so neither the blast nor the impact on the floor
  // may set the prop off or end its pulse tween.
  w.StepFor(4);
  ASSERT_TRUE(thrown);
  EXPECT_EQ(w.Records("explode"), 1);
  EXPECT_TRUE(Tweens::Of(*w.world).IsTweening(*thrown));
}

TEST(Prop, APropWithoutABodyInTheBlastDoesNotStopIt) {
  PropWorld w;
  SceneObject& statue = w.world->CreateObject("statue");  // tagged a prop, but static
  statue.SetTag("Props");
  statue.transform().SetPosition({1, 1, 20});
  // A collider without a Rigidbody: the blast finds it by its tag but has nothing to push. It has
  // to skip this one and carry on, since the hostage's collider was added later.
  statue.AddComponent<BoxCollider>();
  auto h = w.MakeHostage({-2, 0, 21}, 0.1f);  // her collider comes after the statue's
  PropController& barrel = w.Prop("barrel", {0, 0.5f, 20}, true);
  Ref<SceneObject> b(&barrel.gameObject());
  w.PlaceHero({0, 0, -20});
  w.Start();
  w.Step();
  barrel.Explode();
  EXPECT_FALSE(h.anim()->enabled()) << "colliders after the statue are still reached";
  w.Step();
  // The barrel is removed as usual, so the explosion ran to its end in spite of the statue.
  EXPECT_FALSE(b);
}
