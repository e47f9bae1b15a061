// Hostages: release, following, the win dance, becoming lost, death and bubbles.
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "engine/tween/Tweens.h"
#include "tests/game/characters/HostageKit.h"

using namespace engine;
using hostagetest::HostageWorld;

namespace {
// Takes hostages through their states in a fresh HostageWorld per case: bound, released,
// following, lost, dancing or dead. A test moves the hero, sets a director flag or calls the
// controller directly, steps the world, then reads flags, the played state and the run log.
// Release sets `save` at once and `canRun` a second later; death switches the ragdoll on at once
// and sets `dead` a second later, so the two can overlap and several tests aim at that gap. The
// world advances in whole frames, so timed checks sit slightly before and after the expected
// moment.
constexpr float kFrame = herotest::kFrame;

// Strictly closer than eps, measured as one distance and not per axis.
bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) { return Distance(a, b) < eps; }

// It has no body and is not aimed at anyone; Shoot hands its contact to the hostage directly.
SceneObject& Bullet(HostageWorld& w, bool trigger) {
  SceneObject& b = w.world->CreateObject("bullet");
  b.SetTag("Bullet");
  auto& c = b.AddComponent<SphereCollider>();
  c.SetIsTrigger(trigger);
  return b;
}

// Calls the contact handler itself, so the hit lands between two frames at exactly w.now() and no
// flight has to be simulated. Each call makes a new bullet.
void Shoot(HostageWorld& w, HostageWorld::Hostage& h, bool trigger) {
  SceneObject& b = Bullet(w, trigger);
  if (trigger) {
    h.c->OnTriggerEnter(*b.GetComponent<Collider>());
  } else {
    Collision hit;
    hit.gameObject = &b;
    hit.collider = b.GetComponent<Collider>();
    h.c->OnCollisionEnter(hit);
  }
}
}  // namespace

TEST(Hostage, SetUpPlaysTheBoundStateAndSwitchesOnlyDirectChildPiecesOff) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  EXPECT_EQ(h.anim()->currentStateName(), "wave");
  EXPECT_EQ(h.c->_emojis.get(), w.exclamations);
  // Root, spine and hand are all collected, although only the spine, a direct child, is switched
  // off.
  EXPECT_EQ(h.c->ragdoll.size(), 3u);
  EXPECT_TRUE(h.root->GetComponent<Collider>()->enabled()) << "the root collider is left alone";
  EXPECT_FALSE(h.spine->GetComponent<Collider>()->enabled());
  EXPECT_FALSE(h.spine->GetComponent<Rigidbody>()->useGravity());
  EXPECT_TRUE(h.hand->GetComponent<Collider>()->enabled()) << "deeper pieces are left alone";
  EXPECT_TRUE(h.hand->GetComponent<Rigidbody>()->useGravity());
  // The spine sits inside the root's capsule; without this the two would push each other apart
  // once the spine's collider is switched on at death.
  EXPECT_TRUE(CollisionsIgnored(*h.spine->GetComponent<Collider>(), *h.root->GetComponent<Collider>()));
}

TEST(Hostage, ReleaseNeedsADistanceStrictlyBelowSaveDistance) {
  struct Case {
    const char* name;
    float distance;
    bool freed;
  };
  const Case cases[] = {
      {"beyond", 3.5f, false}, {"exactly", 3.0f, false}, {"just inside", 2.999f, true}, {"close", 1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostageWorld w;
    auto h = w.MakeHostage({0, 0, 20}, 3.0f);
    // 20 - 3 is exact in floating point, so the "exactly" case compares equal distances and not a
    // rounded value.
    w.PlaceHero({0, 0, 20 - c.distance});
    // Three frames within reach still have to give one effect and one "freed" record: the release
    // happens once.
    w.Step(3);
    EXPECT_EQ(h.c->save, c.freed);
    EXPECT_EQ(h.rope->activeSelf(), !c.freed);
    EXPECT_EQ(h.sign->activeSelf(), !c.freed);
    EXPECT_EQ(h.thanks->activeSelf(), c.freed);
    EXPECT_EQ(w.Copies("FreeFX"), c.freed ? 1 : 0);
    EXPECT_EQ(h.anim()->currentStateName(), c.freed ? "yes" : "wave");
    EXPECT_EQ(w.Records("hostage", "state", "freed"), c.freed ? 1 : 0);
  }
}

TEST(Hostage, ReleaseEffectPlaysAtTheRopeAndGoesAfterOneSecond) {
  HostageWorld w;
  auto h = w.MakeHostage({2, 0, 20});
  w.PlaceHero({2, 0, 18});
  w.Step();
  ASSERT_TRUE(h.c->save);
  SceneObject* fx = nullptr;
  for (const auto& o : w.world->objects())
    if (o->alive() && o->name() == "FreeFX") fx = o.get();
  ASSERT_NE(fx, nullptr);
  // The rope is 1 up and 0.3 ahead of a hostage facing -z: from {2, 0, 20} that is {2, 1, 19.7}.
  EXPECT_TRUE(Near(fx->transform().position(), {2, 1, 19.7f})) << "the rope sits in front of her";
  EXPECT_TRUE(Near(h.thanks->transform().localScale(), {0.8f, 0.8f, 0.8f}));
  // Stays just short of one second after the release; the four frames below go past it.
  w.Step(57);
  EXPECT_EQ(w.Copies("FreeFX"), 1);
  w.Step(4);
  EXPECT_EQ(w.Copies("FreeFX"), 0);
}

TEST(Hostage, FollowsExactlyOneSecondAfterReleaseAndHoldsWithinTwoUnits) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20}, 3.0f, 5.0f);
  // 2.5 units away: inside the release distance of 3 but outside the 2 units at which a follower
  // stops.
  w.PlaceHero({0, 0, 17.5f});
  w.Step();
  ASSERT_TRUE(h.c->save);
  const double released = w.now();
  // Out of release reach the hero goes on: the hostage stands playing "yes" for one second.
  w.PlaceHero({0, 0, 10});
  int frames = 0;
  // The frame limit ends the loop if she does not start, and the time check below then fails.
  while (h.position() == Vec3(0, 0, 20) && frames < 200) {
    EXPECT_EQ(h.anim()->currentStateName(), "yes");
    w.Step();
    ++frames;
  }
  EXPECT_NEAR(w.now() - released, 1.0, 1e-6);
  EXPECT_TRUE(h.c->canRun);
  EXPECT_EQ(h.anim()->currentStateName(), "run_2");
  // It moves `speed` per second of game time, turning towards the hero.
  EXPECT_NEAR(20 - h.position().z, 5.0f * kFrame, 1e-3f);
  w.Step(30);
  EXPECT_EQ(h.anim()->currentStateName(), "run_2");
  // Half a second at 5 units a second is about 2.5 units; the bound of 2.25 leaves room for the
  // frames at either end.
  EXPECT_LT(h.position().z, 20 - 5.0f * 0.45f);

  // At exactly 2 units it plays "reacting" and stays put.
  w.PlaceHero(h.position() + Vec3(0, 0, -2));
  const Vec3 held = h.position();
  w.Step(10);
  EXPECT_EQ(h.anim()->currentStateName(), "reacting");
  EXPECT_EQ(h.position(), held);
}

TEST(Hostage, FollowingTurnsSmoothlyTowardsTheHero) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20}, 3.0f, 4.0f);
  w.PlaceHero({0, 0, 18});
  w.Step();
  // She faces -z and the hero is now towards +x, a quarter turn away.
  w.PlaceHero({20, 0, 20});  // off to the side
  w.StepUntil([&] { return h.c->canRun; });
  w.Step();
  // One frame turns 7 x dt of the way: far from facing the hero yet.
  const Vec3 facing = h.root->transform().forward();
  // A step of about 0.12 of a quarter turn gives a forward.x near 0.18, and two such steps near
  // 0.34. Snapping to the hero would give 1, not turning at all 0.
  EXPECT_GT(facing.x, 0.05f);
  EXPECT_LT(facing.x, 0.5f);
  w.Step(120);
  EXPECT_GT(h.root->transform().forward().x, 0.99f);
  // Two seconds at 4 units a second cover at most about 8 units, less what the curved start costs,
  // and the hero is 20 away, so she is still running.
  EXPECT_GT(h.position().x, 5.0f);
}

TEST(Hostage, EveryLivingHostageDancesOnceAtTheWinAndStopsFollowing) {
  HostageWorld w(/*seed*/ 1);
  auto freed = w.MakeHostage({0, 0, 20}, 3, 5, "freed");
  // At z = 40 this hostage and the next are far outside the release distance, so only the first is
  // freed.
  auto bound = w.MakeHostage({6, 0, 40}, 3, 5, "bound");
  auto dying = w.MakeHostage({-6, 0, 40}, 3, 5, "dying");
  w.PlaceHero({0, 0, 18});
  w.Step();
  w.PlaceHero({0, 0, 5});
  w.StepUntil([&] { return freed.c->canRun; });
  w.Step(5);
  // One frame before the win, well inside the second in which `dead` is still false.
  dying.c->Dead();
  w.Step();
  w.director->winGame = true;
  w.Step();
  for (auto* h : {&freed, &bound}) {
    EXPECT_TRUE(h->c->win);
    // rfind with position 0 tests whether the name starts with "dance"; which dance it is depends
    // on the seed.
    EXPECT_EQ(h->anim()->currentStateName().rfind("dance", 0), 0u) << h->anim()->currentStateName();
  }
  EXPECT_TRUE(dying.c->win) << "still dying: dead is set only a second after Dead()";
  const std::string dance = freed.anim()->currentStateName();
  const Vec3 at = freed.position();
  // The hero moves out of holding range, so a hostage that still followed would run after him.
  w.PlaceHero({0, 0, -10});
  w.Step(60);
  EXPECT_EQ(freed.anim()->currentStateName(), dance) << "the dance is chosen once";
  EXPECT_EQ(freed.position(), at);
}

TEST(Hostage, DancesCoverAllSevenStates) {
  std::set<std::string> seen;
  // One world shows one dance, so seeds are tried until all seven have turned up, 60 at most. The
  // same seeds run each time, which keeps the result repeatable.
  for (uint64_t seed = 1; seed <= 60 && seen.size() < 7; ++seed) {
    HostageWorld w(seed);
    auto h = w.MakeHostage({0, 0, 20});
    w.Step();
    w.director->winGame = true;
    w.Step();
    seen.insert(h.anim()->currentStateName());
  }
  // Comparing whole sets also catches a state outside the seven, not just a missing one.
  EXPECT_EQ(seen, (std::set<std::string>{"dance1", "dance2", "dance3", "dance4", "dance5", "dance6", "dance7"}));
}

TEST(Hostage, FreedInTheFrameOfTheHeroDeathIsLostAtOnceAndStillRunsASecondLater) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20}, 3.0f, 5.0f);
  w.Step();
  // The hero dies before he is brought within reach, so the release and the loss fall into the one
  // step below.
  w.hero->Dead();
  w.PlaceHero({0, 0, 18});
  w.Step();
  EXPECT_TRUE(h.c->lose);
  EXPECT_FALSE(h.c->save);
  EXPECT_FALSE(h.c->canRun);
  const std::string state = h.anim()->currentStateName();
  // Either state is accepted because the choice between them is random.
  EXPECT_TRUE(state == "cry" || state == "sad") << state;
  // The cry bubble pops above her head.
  int bubbles = 0;
  for (EmojiController* e : w.world->FindComponents<EmojiController>()) {
    EXPECT_TRUE(Near(e->transform().position(), h.position() + Vec3(0, 2.5f, 0)));
    ++bubbles;
  }
  EXPECT_EQ(bubbles, 1);
  EXPECT_EQ(w.Records("hostage", "state", "lost"), 1);

  // The release's own routine still sets canRun a second later, and she runs to the hero.
  w.PlaceHero({0, 0, 10});
  w.StepUntil([&] { return h.c->canRun; });
  w.Step(10);
  EXPECT_EQ(h.anim()->currentStateName(), "run_2");
  // Ten frames at 5 units a second are roughly 0.8 units, so 0.2 is a cautious minimum.
  EXPECT_LT(h.position().z, 19.8f);
}

TEST(Hostage, ABoundHostageStaysBoundWhenTheHeroDies) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  w.hero->Dead();
  w.Step(5);
  // Only a freed hostage can become lost; a bound one keeps her idle and shows no bubble.
  EXPECT_FALSE(h.c->lose);
  EXPECT_EQ(h.anim()->currentStateName(), "wave");
  EXPECT_TRUE(w.world->FindComponents<EmojiController>().empty());
}

TEST(Hostage, ALostHostageIsNeverFreedAgain) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.PlaceHero({0, 0, 19});
  w.Step();
  w.PlaceHero({0, 0, 5});
  // More than a second, so she is already following and the first release effect has gone before
  // the hero dies.
  w.Step(70);
  w.hero->Dead();
  w.Step();
  ASSERT_TRUE(h.c->lose);
  // Hidden by hand, because a second release would show it again and give itself away.
  h.thanks->SetActive(false);
  const int effects = w.Copies("FreeFX");
  // One unit away, well inside the release distance: only being lost keeps her from being freed.
  w.PlaceHero(h.position() + Vec3(0, 0, -1));
  w.Step(30);
  EXPECT_FALSE(h.c->save);
  EXPECT_FALSE(h.thanks->activeSelf());
  EXPECT_EQ(w.Copies("FreeFX"), effects);
  EXPECT_EQ(w.Records("hostage", "state", "freed"), 1);
}

TEST(Hostage, BulletContactsKillByCollisionAndByTrigger) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger ? "trigger" : "collision");
    HostageWorld w;
    auto h = w.MakeHostage({0, 0, 20});
    w.Step();
    Shoot(w, h, trigger);
    EXPECT_FALSE(h.sign->activeSelf());
    EXPECT_TRUE(h.oops->activeSelf());
    // With the Animator still on, it would keep posing the body against the falling ragdoll.
    EXPECT_FALSE(h.anim()->enabled());
    EXPECT_TRUE(h.spine->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(h.spine->GetComponent<Rigidbody>()->useGravity());
    // The logged cause is spelled like the tag; the object's own name is "bullet".
    EXPECT_EQ(w.Records("death", "cause", "Bullet"), 1);
  }
}

TEST(Hostage, OtherTagsDoNotKill) {
  // The lower-case "bullet" shows that the tag comparison respects case.
  for (const char* tag : {"Power", "Enemy", "DeadProp", "bullet"}) {
    HostageWorld w;
    auto h = w.MakeHostage({0, 0, 20});
    w.Step();
    SceneObject& o = w.world->CreateObject("thing");
    o.SetTag(tag);
    auto& c = o.AddComponent<SphereCollider>();
    h.c->OnTriggerEnter(c);
    Collision hit;
    hit.gameObject = &o;
    hit.collider = &c;
    h.c->OnCollisionEnter(hit);
    EXPECT_TRUE(h.anim()->enabled()) << tag;
    EXPECT_TRUE(h.sign->activeSelf()) << tag;
  }
}

TEST(Hostage, TwoBulletsShowTwoDeathBubblesAndTheFirstRaisesTheFlag) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  Shoot(w, h, false);
  const double first = w.now();
  // The first bubble has begun to shrink when the second shot lands.
  w.StepUntil([&] { return w.now() - first >= 1.7; });
  // The shrink starts at 1.5 s and takes 0.8 s, so at 1.7 s it is a quarter of the way through.
  ASSERT_LT(h.oops->transform().localScale().x, 0.8f);
  ASSERT_TRUE(Tweens::Of(*w.world).IsTweening(*h.oops));
  Shoot(w, h, true);
  const double second = w.now();
  EXPECT_TRUE(Near(h.oops->transform().localScale(), {0.8f, 0.8f, 0.8f})) << "shown again at once";
  EXPECT_FALSE(Tweens::Of(*w.world).IsTweening(*h.oops)) << "its running shrink is cancelled";
  // A hostage who has already been hit is not skipped: the second shot runs the whole death again
  // and logs it.
  EXPECT_EQ(w.Records("death"), 2);
  // dead and the director's flag came from the first shot, a second after it.
  EXPECT_TRUE(h.c->dead);
  EXPECT_TRUE(w.director->inocentDead);
  EXPECT_EQ(w.Records("hostage", "state", "dead"), 1);
  // Past the second shot's own one-second delay, so its "dead" record has joined the first.
  w.StepUntil([&] { return w.now() - second >= 1.2; });
  EXPECT_EQ(w.Records("hostage", "state", "dead"), 2);
  // The second bubble shrinks 1.5 s after the second shot and stays active at zero scale.
  EXPECT_TRUE(Near(h.oops->transform().localScale(), {0.8f, 0.8f, 0.8f}));
  // 1.5 s of holding and 0.8 s of shrinking, counted from the second shot, plus two frames of
  // margin.
  w.StepUntil([&] { return w.now() - second >= 1.5 + 0.8 + 2 * kFrame; });
  EXPECT_TRUE(Near(h.oops->transform().localScale(), {0, 0, 0}));
  EXPECT_TRUE(h.oops->activeSelf());
}

TEST(Hostage, DeadFlagAndDirectorFlagFollowOneSecondAfterDeath) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  h.c->Dead();
  const double t0 = w.now();
  w.StepUntil([&] { return w.now() - t0 >= 1.0 - 2 * kFrame; });
  EXPECT_FALSE(h.c->dead);
  EXPECT_FALSE(w.director->inocentDead);
  // Half a frame beyond the second makes the loop go one frame past the one that lands on it, so
  // rounding cannot decide the result.
  w.StepUntil([&] { return w.now() - t0 >= 1.0 + kFrame / 2; });
  EXPECT_TRUE(h.c->dead);
  EXPECT_TRUE(w.director->inocentDead);
}

TEST(Hostage, KilledWhileFollowingKeepsMovingUntilDeadIsSet) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20}, 3, 5);
  w.PlaceHero({0, 0, 18});
  w.Step();
  // Far enough away that she does not come within holding range during the test.
  w.PlaceHero({0, 0, 0});
  w.StepUntil([&] { return h.c->canRun; });
  w.Step(20);
  // The ragdoll pieces ride along with her...
  EXPECT_TRUE(Near(h.spine->transform().position(), h.position() + Vec3(0, 1, 0), 1e-3f));
  h.hand->SetActive(false);  // the kit's grandchild piece would shove the spine about
  h.c->Dead();
  const double t0 = w.now();
  const float z0 = h.position().z;
  w.StepUntil([&] { return w.now() - t0 >= 0.9; });
  // 0.9 s at 5 units a second is 4.5 units, so 4 shows she kept running nearly all the time.
  EXPECT_LT(h.position().z, z0 - 4.0f);
  w.StepUntil([&] { return h.c->dead; });
  // The spine is attached 1 above her root, so anything below 0.9 means it has left its place and
  // is falling.
  EXPECT_LT(h.spine->transform().position().y, 0.9f) << "... and fall once she dies";
  const Vec3 stopped = h.position();
  w.Step(30);
  EXPECT_EQ(h.position(), stopped);
}

TEST(Hostage, ReleaseCheckIgnoresDeath) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  h.c->Dead();
  // Longer than the one-second delay, so `dead` is set before the hero arrives.
  w.Step(70);
  ASSERT_TRUE(h.c->dead);
  h.oops->SetActive(false);
  w.PlaceHero({0, 0, 18});
  w.Step();
  EXPECT_TRUE(h.c->save);
  EXPECT_FALSE(h.rope->activeSelf());
  EXPECT_TRUE(h.thanks->activeSelf());
  EXPECT_EQ(w.Copies("FreeFX"), 1);
  const Vec3 at = h.position();
  // Runs past the moment, a second after the release, when a living hostage would set off.
  w.Step(90);
  EXPECT_EQ(h.position(), at) << "a dead hostage no longer moves";
}

TEST(Hostage, DeadAndPlayAnimAreReachableByName) {
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  // CallOp finds the operation by its name and passes the string on as its argument.
  EXPECT_TRUE(CallOp(*h.c, "PlayAnim", std::string("cry")));
  w.Step();
  EXPECT_EQ(h.anim()->currentStateName(), "cry");
  // Sent to the object, not to the controller, which still has to receive it.
  w.world->SendMessage(*h.root, "Dead");
  EXPECT_FALSE(h.anim()->enabled());
  // Without a bullet the cause is logged as "Dead", which tells this route from a shot.
  EXPECT_EQ(w.Records("death", "cause", "Dead"), 1);
}

namespace {
struct BubbleCase {
  const char* name;
  // Selects both the bubble to watch and the way it is brought up.
  bool release;  // the thank-you bubble of a release, else the death bubble
};

void PrintTo(const BubbleCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing of its own; TEST_P needs a fixture type that carries the parameter.
class HostageBubble : public ::testing::TestWithParam<BubbleCase> {};

// A bubble pops up at 0.8, holds 1.5 game seconds, then shrinks to nothing over 0.8 seconds.
TEST_P(HostageBubble, HoldsThenShrinksOverEightTenthsOfASecond) {
  const BubbleCase& c = GetParam();
  HostageWorld w;
  auto h = w.MakeHostage({0, 0, 20});
  w.Step();
  SceneObject* bubble = c.release ? h.thanks : h.oops;
  if (c.release) {
    w.PlaceHero({0, 0, 19});
    // Stops at the first frame that shows the bubble, so the time taken below is its start.
    w.StepUntil([&] { return h.thanks->activeSelf(); });
  } else {
    h.c->Dead();
  }
  ASSERT_TRUE(bubble->activeSelf());
  const double shown = w.now();
  Tweens& tweens = Tweens::Of(*w.world);
  // Steps until so many seconds after the bubble appeared. Times count from that one moment, so
  // successive calls have to use rising values.
  auto at = [&](double seconds) { w.StepUntil([&] { return w.now() - shown >= seconds; }); };
  at(1.5 - 2 * kFrame);
  EXPECT_TRUE(Near(bubble->transform().localScale(), {0.8f, 0.8f, 0.8f})) << "held at its size";
  EXPECT_FALSE(tweens.IsTweening(*bubble));
  at(1.5 + 2 * kFrame);
  EXPECT_TRUE(tweens.IsTweening(*bubble)) << "shrinking from 1.5 s";
  // 2.3 s less two frames: with the check after it this pins down the length of the shrink, not
  // just its end.
  at(1.5 + 0.8 - 2 * kFrame);
  EXPECT_TRUE(tweens.IsTweening(*bubble)) << "the shrink ended before 0.8 s";
  at(1.5 + 0.8 + 2 * kFrame);
  EXPECT_FALSE(tweens.IsTweening(*bubble)) << "still shrinking after 0.8 s";
  EXPECT_TRUE(Near(bubble->transform().localScale(), {0, 0, 0}));
  EXPECT_TRUE(bubble->activeSelf()) << "kept, at zero scale";
}

// Both bubbles run through the same timing checks; only the trigger and the object watched differ.
INSTANTIATE_TEST_SUITE_P(Hostage, HostageBubble,
                         ::testing::Values(BubbleCase{"ThankYou", true}, BubbleCase{"Death", false}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
