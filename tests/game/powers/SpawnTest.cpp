// The hero's power spawning: what each power takes from the target queue, where its effect
// starts, and the model operations reached from animation events.
#include "tests/game/powers/PowerRig.h"

using namespace powertest;

namespace {
// Fixture for the queue tests. It leaves most templates and held pieces unset, so each test
// supplies just what its power needs and can leave a piece out on purpose. Enemies are put in the
// queue by hand through Queue, which makes the order of the entries part of each test's input.
class Spawning : public PowerRig {
 protected:
  Spawning() {
    Hero();
    // The punch needs a marker template before it will steer and use up its entry. Setting one
    // here means a test has to clear it to get the unaimed case.
    hero->aim = &Template("Aim");
    Step();  // the hero's set-up
  }
  // A template carrying one behaviour, with the body its power relies on.
  template <class T>
  SceneObject& EffectTemplate(const std::string& name, bool kinematic = true) {
    SceneObject& t = Template(name);
    t.SetTag("Power");
    auto& c = t.AddComponent<SphereCollider>();
    c.SetRadius(0.2f);
    c.SetIsTrigger(true);
    auto& body = t.AddComponent<Rigidbody>();
    body.SetIsKinematic(kinematic);
    body.SetUseGravity(false);
    t.AddComponent<T>();
    return t;
  }
  // Replaces the whole queue instead of adding to it. The first argument becomes the front entry,
  // which is the one the powers look at first.
  void Queue(std::initializer_list<SceneObject*> entries) {
    hero->enemies.clear();
    for (SceneObject* e : entries) hero->enemies.emplace_back(e);
  }
  // Raw pointers let a single comparison check which entries are left and in what order.
  std::vector<SceneObject*> QueueNow() const {
    std::vector<SceneObject*> out;
    for (const auto& e : hero->enemies) out.push_back(e.get());
    return out;
  }
  size_t Pulses() const { return haptics->records.size(); }
};
}  // namespace

TEST_F(Spawning, TwoRocketPunchesTakeTheFirstTwoEntriesAndMarkEachForOneSecond) {
  SceneObject& a = Enemy("a", {4, 0, 10});
  SceneObject& b = Enemy("b", {-4, 0, 12});
  SceneObject& c = Enemy("c", {0, 0, 14});
  hero->punch = &EffectTemplate<PunchController>("Punch");
  SceneObject& aim = Template("Aim");
  // An offset on the template shows later that the mark keeps its local position under the enemy:
  // the mark on b is expected 2.5 above b's own position.
  aim.transform().SetLocalPosition({0, 2.5f, 0});
  hero->aim = &aim;
  Queue({&a, &b, &c});

  hero->InstantiatePunch();
  // Read before any step, since the punch's own behaviour may turn it once frames run.
  EXPECT_EQ(Named("Punch")[0]->transform().rotation(), Quat(1, 0, 0, 0)) << "created without rotation";
  const Vec3 facing = hero->transform().forward();
  EXPECT_NEAR(glm::dot(facing, glm::normalize(Vec3{4, 0, 10})), 1, 1e-4f) << "faces the first target, level";
  Step(6);
  // The second punch is made at this time and the first one six frames earlier. The two checks on
  // the marks' lifetime below are both worked out from it.
  const double second = now();
  hero->InstantiatePunch();
  // Two punches have used up a and b in queue order, so c alone is left.
  EXPECT_EQ(QueueNow(), (std::vector<SceneObject*>{&c}));

  const auto punches = Named("Punch");
  ASSERT_EQ(punches.size(), 2u);
  EXPECT_EQ(punches[0]->GetComponent<PunchController>()->target.get(), &a.transform());
  EXPECT_EQ(punches[1]->GetComponent<PunchController>()->target.get(), &b.transform());
  const Vec3 fist = hero->leftPunch->position();
  EXPECT_LT(Distance(punches[1]->transform().position(), fist), 1e-4f) << "from the left fist";
  ASSERT_EQ(Pulses(), 2u);
  EXPECT_EQ(haptics->records[1].pulse, HapticPulse::Light);

  const auto logged = world->runLog().OfKind("power");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0]->Str("power"), "rocketpunch");
  EXPECT_EQ(logged[0]->Str("target"), "a");
  EXPECT_EQ(logged[1]->Str("target"), "b");

  const auto marks = Named("Aim");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0]->transform().parent(), &a.transform());
  EXPECT_EQ(marks[1]->transform().parent(), &b.transform());
  EXPECT_LT(Distance(marks[1]->transform().position(), b.transform().position() + Vec3{0, 2.5f, 0}), 1e-4f)
      << "placed as the template says, relative to its enemy";
  // This is 0.98 s after the first mark was made, so both must still be there. The next check
  // comes two frames past the second mark's full second, when both must be gone.
  StepTo(second - 6 * kFrame + 1.0 - 0.02);
  EXPECT_EQ(Named("Aim").size(), 2u);
  StepTo(second + 1.0 + 2 * kFrame);
  EXPECT_TRUE(Named("Aim").empty()) << "each mark lives 1 s";
}

// Traced through, the queue gone, a, gone2, b loses its gone front entry, then a is taken as the
// target, which leaves gone2, b. The second gone entry is not cleared by this call, so code that
// reads the queue must expect empty references in it.
TEST_F(Spawning, LookEnemyDropsOnlyAGoneFirstEntry) {
  SceneObject& gone = Enemy("gone", {0, 0, 5});
  SceneObject& a = Enemy("a", {0, 0, 10});
  SceneObject& gone2 = Enemy("gone2", {0, 0, 12});
  SceneObject& b = Enemy("b", {0, 0, 14});
  hero->punch = &EffectTemplate<PunchController>("Punch");
  Queue({&gone, &a, &gone2, &b});
  world->Destroy(gone);
  world->Destroy(gone2);
  Step();
  hero->InstantiatePunch();
  ASSERT_EQ(Named("Punch").size(), 1u);
  EXPECT_EQ(Named("Punch")[0]->GetComponent<PunchController>()->target.get(), &a.transform());
  ASSERT_EQ(hero->enemies.size(), 2u);
  EXPECT_FALSE(hero->enemies[0]) << "a gone entry further back stays until it comes first";
  EXPECT_EQ(hero->enemies[1].get(), &b);
}

// The aim marker and the fist's own steering come before the entry is used up; without
// either the fist (or bolt) still leaves the hand, unaimed, and the entry stays queued.
struct UnaimedCase {
  const char* name;
  bool laser;
  bool noAim;
  bool noBehaviour;
};

void PrintTo(const UnaimedCase& c, std::ostream* os) { *os << c.name; }

// Runs one body for both powers. The laser has no row without the marker, since it places none.
class Unaimed : public Spawning, public ::testing::WithParamInterface<UnaimedCase> {};

TEST_P(Unaimed, LeavesTheHandWithoutATargetAndKeepsTheEntry) {
  const UnaimedCase& c = GetParam();
  SceneObject& a = Enemy("a", {0, 0, 10});
  Queue({&a});
  if (c.noAim) hero->aim = {};
  // A plain template has no controller, so the power can still copy it but finds nothing on the
  // copy to steer.
  SceneObject& punch = c.noBehaviour ? Template("Punch") : EffectTemplate<PunchController>("Punch");
  SceneObject& laser = c.noBehaviour ? Template("Laser") : EffectTemplate<LaserController>("Laser", false);
  hero->punch = &punch;
  hero->laser = &laser;
  if (c.laser) instancer->Laser();
  else instancer->Punch();
  ASSERT_EQ(Named(c.laser ? "Laser" : "Punch").size(), 1u);
  // The entry must survive, so that a later, complete call could still use it. The pulse is
  // expected all the same, because the effect did leave the hand.
  EXPECT_EQ(QueueNow(), (std::vector<SceneObject*>{&a}));
  EXPECT_EQ(Pulses(), 1u);
  // In the rows without a controller the copy has no such component, so the target is checked just
  // where there is one to ask. The laser row skips it too.
  if (auto* fist = Named(c.laser ? "Laser" : "Punch")[0]->GetComponent<PunchController>()) {
    EXPECT_FALSE(fist->target);
  }
  // The marker is placed before the fist is steered.
  EXPECT_EQ(Named("Aim").size(), !c.laser && !c.noAim ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Pieces, Unaimed,
                         ::testing::Values(UnaimedCase{"PunchWithoutAim", false, true, false},
                                           UnaimedCase{"PunchWithoutItsController", false, false, true},
                                           UnaimedCase{"LaserWithoutItsController", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EmptyCase {
  const char* name;
  bool laser;
  bool goneEntry;  // the queue holds one entry that no longer exists
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyQueue : public Spawning, public ::testing::WithParamInterface<EmptyCase> {};

// An empty queue and a queue holding one gone entry must end alike: no effect, no pulse and no
// entries. In the second case the call itself has to remove the gone entry for the last queue
// check to hold.
TEST_P(EmptyQueue, CreatesNothingAndPulsesNothing) {
  hero->punch = &EffectTemplate<PunchController>("Punch");
  hero->laser = &EffectTemplate<LaserController>("Laser", false);
  if (GetParam().goneEntry) {
    SceneObject& e = Enemy("e", {0, 0, 5});
    Queue({&e});
    world->Destroy(e);
    Step();
  }
  // Kept to show that a punch without a target does not turn the hero, since a punch with one
  // makes him face it.
  const Quat facing = hero->transform().rotation();
  if (GetParam().laser) instancer->Laser();
  else instancer->Punch();
  EXPECT_TRUE(Named("Punch").empty());
  EXPECT_TRUE(Named("Laser").empty());
  EXPECT_EQ(Pulses(), 0u);
  EXPECT_TRUE(hero->enemies.empty());
  EXPECT_EQ(hero->transform().rotation(), facing);
}

INSTANTIATE_TEST_SUITE_P(Powers, EmptyQueue,
                         ::testing::Values(EmptyCase{"PunchEmpty", false, false},
                                           EmptyCase{"PunchGoneOnly", false, true},
                                           EmptyCase{"LaserEmpty", true, false},
                                           EmptyCase{"LaserGoneOnly", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The queue asleep, awake, rest becomes asleep, rest: the laser takes its entry from the middle.
// An inactive enemy is passed over without being dropped, so it can be a target again later.
TEST_F(Spawning, LaserSkipsInactiveEntriesAndLeavesThemQueued) {
  SceneObject& asleep = Enemy("asleep", {2, 0, 8});
  SceneObject& awake = Enemy("awake", {0, 0, 10});
  SceneObject& rest = Enemy("rest", {0, 0, 12});
  asleep.SetActive(false);
  hero->laser = &EffectTemplate<LaserController>("Laser", false);
  Queue({&asleep, &awake, &rest});
  instancer->Laser();
  ASSERT_EQ(Named("Laser").size(), 1u);
  auto& bolt = *Named("Laser")[0]->GetComponent<LaserController>();
  EXPECT_EQ(bolt.target.get(), &awake.transform());
  EXPECT_EQ(bolt.point.get(), hero->leftPunch.get());
  EXPECT_EQ(QueueNow(), (std::vector<SceneObject*>{&asleep, &rest}));
  // The controller sets the bolt's velocity when it runs, not when it is created, so one frame has
  // to pass before the speed can be read.
  Step();
  // The expected direction runs from the left fist, not from the hero's feet, to the target's
  // position. The bolt flies along it at 20 units per second.
  const Vec3 line = glm::normalize(awake.transform().position() - hero->leftPunch->position());
  EXPECT_NEAR(glm::length(Named("Laser")[0]->GetComponent<Rigidbody>()->velocity() - line * 20.0f), 0, 1e-3f);
}

// This differs from the empty queue, where no bolt is made. Here the queue does hold an entry, so
// the bolt leaves the hand, but the search for an active enemy finds none and the target stays
// unset.
TEST_F(Spawning, LaserWithOnlyInactiveEntriesFlyesWithoutATarget) {
  SceneObject& asleep = Enemy("asleep", {0, 0, 8});
  asleep.SetActive(false);
  hero->laser = &EffectTemplate<LaserController>("Laser", false);
  Queue({&asleep});
  instancer->Laser();
  ASSERT_EQ(Named("Laser").size(), 1u) << "the bolt is made before a target is looked for";
  EXPECT_FALSE(Named("Laser")[0]->GetComponent<LaserController>()->target);
  EXPECT_EQ(hero->enemies.size(), 1u);
}

// With three entries queued, a count of 2 leaves 1 and a count of 3 leaves 0, and both still
// throw. A count of 4 empties the queue and then runs out, which stops the bomb, so the entries
// are dropped before the throw.
struct BombCase {
  const char* name;
  int enemyDeleted;
  size_t left;
  bool thrown;
};

void PrintTo(const BombCase& c, std::ostream* os) { *os << c.name; }

class HeadBombQueue : public Spawning, public ::testing::WithParamInterface<BombCase> {};

TEST_P(HeadBombQueue, DropsTheLeadingEntriesAndThrowsTheBombFromTheRightFist) {
  SceneObject& a = Enemy("a", {0, 0, 8});
  SceneObject& b = Enemy("b", {0, 0, 10});
  SceneObject& c = Enemy("c", {0, 0, 12});
  Queue({&a, &b, &c});
  hero->enemyDeleted = GetParam().enemyDeleted;
  hero->headBomb = &Template("HeadBomb");
  SceneObject& bombHead = Make("bombHead", {0, 1.8f, 0}, "Untagged", model);
  bombHead.SetActive(false);
  instancer->head_bomb = &bombHead;
  instancer->HeadBomb();
  EXPECT_EQ(hero->enemies.size(), GetParam().left);
  // The last entry is still c when anything is left, which shows that the entries go from the
  // front.
  if (GetParam().left > 0) {
    EXPECT_EQ(hero->enemies.back().get(), &c);
  }
  const auto bombs = Named("HeadBomb");
  ASSERT_EQ(bombs.size(), GetParam().thrown ? 1u : 0u);
  if (GetParam().thrown) {
    EXPECT_LT(Distance(bombs[0]->transform().position(), hero->rightPunch->position()), 1e-4f);
  }
  // Expected in all four rows, even the one with no throw: the heads are switched before the queue
  // is touched, and running out of entries does not switch them back.
  EXPECT_FALSE(hero->head->activeSelf()) << "the head gives way to the bomb head";
  EXPECT_TRUE(bombHead.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Counts, HeadBombQueue,
                         ::testing::Values(BombCase{"None", 0, 3, true}, BombCase{"Two", 2, 1, true},
                                           BombCase{"All", 3, 0, true}, BombCase{"MoreThanQueued", 4, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// HeadHide is a toggle, not a one-way switch. Two calls in a row bring back the starting state, so
// an animation must pair them.
TEST_F(Spawning, HeadHideTwiceRestoresTheHead) {
  SceneObject& bombHead = Make("bombHead", {0, 1.8f, 0}, "Untagged", model);
  bombHead.SetActive(false);
  instancer->head_bomb = &bombHead;
  instancer->HeadHide();
  EXPECT_FALSE(hero->head->activeSelf());
  EXPECT_TRUE(bombHead.activeSelf());
  instancer->HeadHide();
  EXPECT_TRUE(hero->head->activeSelf());
  EXPECT_FALSE(bombHead.activeSelf());
}

// A missing piece stops the toggle where it is met, and the bomb throw with it: what was
// switched before stays switched.
struct HeadPieces {
  const char* name;
  bool head;
  bool bombHead;
  // Read just in the rows that have a head. In the row without one it has no effect on the result.
  bool headShownAfter;
  bool thrown;
};

void PrintTo(const HeadPieces& c, std::ostream* os) { *os << c.name; }

class HeadToggle : public Spawning, public ::testing::WithParamInterface<HeadPieces> {};

// The head is switched first and the bomb head second. Without the bomb head, the head is already
// hidden when the toggle stops and it stays hidden. Without the head, nothing is switched at all.
// In both cases the throw and the queue drop that would follow do not happen.
TEST_P(HeadToggle, StopsAtTheFirstMissingPieceAndTheBombWithIt) {
  const HeadPieces& c = GetParam();
  SceneObject& a = Enemy("a", {0, 0, 8});
  Queue({&a});
  hero->enemyDeleted = 1;
  hero->headBomb = &Template("HeadBomb");
  SceneObject& bombHead = Make("bombHead", {0, 1.8f, 0}, "Untagged", model);
  bombHead.SetActive(false);
  // The object is made in each row but handed over in just some, so the test can still check that
  // it stays hidden when the instancer does not know it.
  if (c.bombHead) instancer->head_bomb = &bombHead;
  if (!c.head) hero->head = {};
  instancer->HeadBomb();
  EXPECT_EQ(Named("HeadBomb").size(), c.thrown ? 1u : 0u);
  EXPECT_EQ(hero->enemies.size(), c.thrown ? 0u : 1u) << "the queue is dropped only with the throw";
  if (c.head) {
    EXPECT_EQ(hero->head->activeSelf(), c.headShownAfter);
  }
  EXPECT_EQ(bombHead.activeSelf(), c.thrown);

  // HeadHide alone stops at the same place.
  if (!c.head) return;
  // The bomb above has already toggled the heads. Both are put back to their starting state, or
  // this second call would toggle the other way.
  hero->head->SetActive(true);
  bombHead.SetActive(false);
  instancer->HeadHide();
  EXPECT_EQ(hero->head->activeSelf(), c.headShownAfter);
}

INSTANTIATE_TEST_SUITE_P(Pieces, HeadToggle,
                         ::testing::Values(HeadPieces{"Both", true, true, false, true},
                                           HeadPieces{"NoBombHead", true, false, false, false},
                                           HeadPieces{"NoHead", false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The head bomb takes the one entry away, so the punch that follows meets an empty queue and must
// make nothing, even though its template is set.
TEST_F(Spawning, AQueueEmptiedByTheHeadBombLeavesLaterPunchesWithNothing) {
  SceneObject& a = Enemy("a", {0, 0, 8});
  Queue({&a});
  hero->enemyDeleted = 1;
  hero->headBomb = &Template("HeadBomb");
  hero->punch = &EffectTemplate<PunchController>("Punch");
  hero->HeadAttack();
  hero->InstantiatePunch();
  EXPECT_TRUE(Named("Punch").empty());
}

struct MindCase {
  const char* name;
  bool withHeads;
};

void PrintTo(const MindCase& c, std::ostream* os) { *os << c.name; }

class MindControl : public Spawning, public ::testing::WithParamInterface<MindCase> {};

// With heads, the queue head of a, b, head of c, hostage shrinks to b, hostage. Without heads
// nothing is confused or dropped, yet the effect and the attack still come, so the attack does not
// depend on having found a head.
TEST_P(MindControl, ConfusesEveryQueuedHeadAndRaisesTheAttackForOneFrameAfterOneAndAHalfSeconds) {
  SceneObject& a = Enemy("a", {0, 0, 8});
  SceneObject& b = Enemy("b", {0, 0, 10});
  SceneObject& c = Enemy("c", {0, 0, 12});
  SceneObject& hostage = Make("hostage", {3, 0, 10}, "Inocent");
  // The entries are the enemies' head objects, not the enemies. Queueing b itself shows that a
  // whole enemy is left alone.
  if (GetParam().withHeads) Queue({&headOf(a), &b, &headOf(c), &hostage});
  else Queue({&b, &hostage});
  instancer->mindControlFX = &Template("MindFX");
  const double t0 = now();
  instancer->MindControl();
  ASSERT_EQ(Named("MindFX").size(), 1u);
  EXPECT_LT(Distance(Named("MindFX")[0]->transform().position(), hero->head->transform().position()), 1e-4f);
  EXPECT_EQ(Confused(a), GetParam().withHeads);
  EXPECT_FALSE(Confused(b)) << "only \"EnemyHead\" entries are confused";
  EXPECT_EQ(Confused(c), GetParam().withHeads);
  EXPECT_EQ(QueueNow(), (std::vector<SceneObject*>{&b, &hostage}));
  // Collects the time of each frame on which the flag is up. One value near 1.5 therefore proves
  // both the delay and that the flag is lowered again by the next frame.
  std::vector<double> raised;
  while (now() - t0 < 3) {
    Step();
    if (director->enemyAttack) raised.push_back(now() - t0);
  }
  ASSERT_EQ(raised.size(), 1u) << "exactly one frame";
  EXPECT_NEAR(raised[0], 1.5, kFrame + 1e-4);
  EXPECT_TRUE(Named("MindFX").empty()) << "the effect lives 2 s";
}

INSTANTIATE_TEST_SUITE_P(Queues, MindControl,
                         ::testing::Values(MindCase{"WithHeads", true}, MindCase{"WithoutHeads", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first call takes h1 and leaves the enemy ahead of it and h2 behind it in place. With no
// hostage queued, a call changes nothing. The first call goes by name on the hero's own object,
// not on the model.
TEST_F(Spawning, DestroylstInocentsDropsTheFirstHostageOnly) {
  SceneObject& e = Enemy("e", {0, 0, 8});
  SceneObject& h1 = Make("h1", {2, 0, 8}, "Inocent");
  SceneObject& h2 = Make("h2", {4, 0, 8}, "Inocent");
  Queue({&e, &h1, &h2});
  world->SendMessage(hero->gameObject(), "DestroylstInocents");
  EXPECT_EQ(QueueNow(), (std::vector<SceneObject*>{&e, &h2}));
  Queue({&e});
  hero->DestroylstInocents();
  EXPECT_EQ(QueueNow(), (std::vector<SceneObject*>{&e}));
}

// Walking the queue, a gone entry is a missing object: the walk ends there and what it has
// done stays done. Mind control then neither drops the heads nor raises the attack.
TEST_F(Spawning, AGoneEntryEndsTheQueueWalksOfMindControlAndDestroylstInocents) {
  SceneObject& a = Enemy("a", {0, 0, 8});
  SceneObject& b = Enemy("b", {0, 0, 10});
  SceneObject& gone = Enemy("gone", {0, 0, 12});
  SceneObject& h1 = Make("h1", {2, 0, 8}, "Inocent");
  SceneObject& h2 = Make("h2", {4, 0, 8}, "Inocent");
  // The gone entry stands between the two heads, so the walk confuses a, stops, and never gets to
  // b.
  Queue({&headOf(a), &gone, &headOf(b), &h1});
  world->Destroy(gone);
  Step();
  hero->InstantiateMindControl();
  EXPECT_TRUE(Confused(a)) << "confused before the walk met the gone entry";
  EXPECT_FALSE(Confused(b));
  // All four entries remain, including the head already confused. Dropping the heads belongs to
  // what comes after the walk, and that part is not reached.
  EXPECT_EQ(hero->enemies.size(), 4u);
  bool raised = false;
  for (int f = 0; f < 60 * 3; ++f) {
    Step();
    raised = raised || director->enemyAttack;
  }
  EXPECT_FALSE(raised);

  // Copied by value, because the assignment below replaces the queue and would leave a reference
  // to its old element dangling.
  const Ref<SceneObject> goneEntry = hero->enemies[1];
  ASSERT_FALSE(goneEntry);
  // From h1, gone, h2 the first call removes h1 and leaves gone, h2. The second call meets the
  // gone entry at the front and ends there, so h2 stays at index 1.
  hero->enemies = {Ref<SceneObject>(&h1), goneEntry, Ref<SceneObject>(&h2)};
  hero->DestroylstInocents();
  EXPECT_EQ(hero->enemies.size(), 2u) << "a hostage before the gone entry is still found";
  hero->DestroylstInocents();
  EXPECT_EQ(hero->enemies.size(), 2u) << "the gone entry ends the walk before the second hostage";
  EXPECT_EQ(hero->enemies[1].get(), &h2);
}

// The first call finds no target, so it makes no effect and gives no pulse. The same call works
// once the object exists, which shows that the target is looked up at the time of the call and not
// kept from set-up.
TEST_F(Spawning, SuperPunchNeedsTheVoid) {
  hero->superPunch = &EffectTemplate<SuperPunchController>("SuperPunch");
  instancer->SuperPunch();
  EXPECT_TRUE(Named("SuperPunch").empty());
  EXPECT_EQ(Pulses(), 0u);
  SceneObject& target = Make("void", {0, 0, 20});
  instancer->SuperPunch();
  ASSERT_EQ(Named("SuperPunch").size(), 1u);
  EXPECT_EQ(Named("SuperPunch")[0]->GetComponent<SuperPunchController>()->target.get(), &target.transform());
  ASSERT_EQ(Pulses(), 1u);
  EXPECT_EQ(haptics->records[0].pulse, HapticPulse::Medium);
}

TEST_F(Spawning, HammerLeavesTheRightHandAlongWorldXAndTheShieldTheLeft) {
  // Turned by 180 degrees, his forward is world -z and his right is world -x, so a throw along
  // either of his own axes would miss the expected +x.
  hero->transform().SetRotation(Euler({0, 180, 0}));  // facing back: the throw is still +x
  SceneObject& hammer = Template("Hammer");
  hammer.AddComponent<BoxCollider>().SetIsTrigger(true);  // clear of the hero's own capsule
  hammer.AddComponent<Rigidbody>().SetUseGravity(false);
  hero->hammer = &hammer;
  hero->shield = &Template("Shield");
  SceneObject& held = Make("heldHammer", {0, 1, 0}, "Untagged", model);
  SceneObject& thunder = Make("thunder", {0, 1, 0}, "Untagged", model);
  instancer->hammer = &held;
  instancer->thunderFX = &thunder;
  instancer->HammerON();
  EXPECT_TRUE(held.activeSelf());
  EXPECT_TRUE(thunder.activeSelf());
  instancer->Hammer();
  EXPECT_FALSE(held.activeSelf());
  EXPECT_FALSE(thunder.activeSelf());
  ASSERT_EQ(Named("Hammer").size(), 1u);
  SceneObject& thrown = *Named("Hammer")[0];
  EXPECT_LT(Distance(thrown.transform().position(), hero->rightPunch->position()), 1e-4f);
  // The hammer's velocity is read after one step, and it must be 20 along world x with nothing on
  // the other axes.
  Step();
  EXPECT_NEAR(glm::length(thrown.GetComponent<Rigidbody>()->velocity() - Vec3{20, 0, 0}), 0, 1e-3f);

  SceneObject& heldShield = Make("heldShield", {0, 1, 0}, "Untagged", model);
  instancer->shield = &heldShield;
  instancer->ShieldAttack();
  EXPECT_FALSE(heldShield.activeSelf());
  ASSERT_EQ(Named("Shield").size(), 1u);
  EXPECT_LT(Distance(Named("Shield")[0]->transform().position(), hero->leftPunch->position()), 1e-4f);
  // One pulse for the hammer and one for the shield. Showing the held hammer with HammerON gives
  // none.
  EXPECT_EQ(Pulses(), 2u);
}

// Checked on both sides of the limit: at 1.9 s the tag still stands, and at 2.1 s it is back to
// the hero's usual one. The tag is the whole effect seen here, so code that compares tags sees a
// different hero meanwhile.
TEST_F(Spawning, ShieldProtectionIsTwoSecondsOfInmunity) {
  instancer->Shield();
  EXPECT_EQ(hero->gameObject().tag(), "Inmunity");
  StepTo(now() + 1.9);
  EXPECT_EQ(hero->gameObject().tag(), "Inmunity");
  StepTo(now() + 0.2);
  EXPECT_EQ(hero->gameObject().tag(), "Player");
}

TEST_F(Spawning, StompFellsEnemiesAndFreesPropsNearTheFistThenStandsOneSecond) {
  // Starts away from 4, so the check below shows that the stomp itself sets the speed.
  hero->speed = 6;
  SceneObject& near = Enemy("near", {0, 0, 6});
  SceneObject& far = Enemy("far", {0, 0, 14});
  SceneObject& crate = Prop("crate", {-3, 0.5f, 3});
  SceneObject& particles = Template("HulkParticles");
  instancer->hulkParticles = &particles;
  const double t0 = now();
  instancer->MassiveAttack();
  ASSERT_EQ(Named("HulkParticles").size(), 1u);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_GT(std::abs(glm::dot(Named("HulkParticles")[0]->transform().rotation(), Euler({-90, 0, 0}))), 0.9999f);
  EXPECT_TRUE(hero->h_attack);
  EXPECT_EQ(hero->speed, 4);
  EXPECT_FALSE(hero->canRun);
  EXPECT_EQ(Deaths(near), 1);
  EXPECT_EQ(Deaths(far), 0);
  EXPECT_FALSE(crate.GetComponent<Rigidbody>()->isKinematic());
  Step();
  EXPECT_GT(crate.GetComponent<Rigidbody>()->velocity().x, 1.0f) << "props fly along world +x";
  // Negative stands for not yet resumed. The loop ends at the first frame on which he can run
  // again, or after 2 s, in which case the check that follows fails instead of the test hanging.
  double resumed = -1;
  while (now() - t0 < 2 && resumed < 0) {
    Step();
    if (hero->canRun) resumed = now() - t0;
  }
  EXPECT_NEAR(resumed, 1.0, kFrame + 1e-4);
  StepTo(t0 + 5.1);
  EXPECT_TRUE(Named("HulkParticles").empty()) << "the stomp's dust lives 5 s";
}

TEST_F(Spawning, NearestRoutesAndPulleysTieToTheFirstFound) {
  // Builds a route: a tagged parent whose children are the points to fly through, in child order.
  // The parent's own position is the one the two near routes have in common.
  auto route = [&](const std::string& name, Vec3 at) -> SceneObject& {
    SceneObject& r = Make(name, at, "GrapPoint");
    Make(name + "/0", at + Vec3{0, 2, 2}, "Untagged", &r);
    Make(name + "/1", at + Vec3{0, 0, 4}, "Untagged", &r);
    return r;
  };
  SceneObject& first = route("first", {5, 0, 5});
  // Mirrored across x, so it is as far from the origin as the first, about 7.07. The tie has to go
  // to the one made earlier, so the order of these calls matters.
  route("second", {-5, 0, 5});  // just as near
  route("far", {0, 0, 30});
  Make("pulley a", {0, 6, -20}, "PoleaPoint");
  // Its distance from the origin is the root of 36 + 64, which is 10. The next pulley swaps the
  // two numbers and gets 10 as well, while the one behind is about 20.9 away.
  SceneObject& pulleyB = Make("pulley b", {0, 6, 8}, "PoleaPoint");
  Make("pulley c", {0, 8, 6}, "PoleaPoint");  // same distance as b, found later
  SceneObject& hook = EffectTemplate<GrapController>("Hook");
  hook.AddComponent<LineRenderer>();
  hero->grap = &hook;
  // A leftover index from an earlier route. The call must set it back to 0, or the new route,
  // which has two points, would be entered past its end.
  hero->idGrap = 3;

  instancer->trail = &Make("trail", {0, 1, 0}, "Untagged", model);
  instancer->Grap();
  ASSERT_EQ(hero->grapPoints.size(), 2u);
  EXPECT_EQ(hero->grapPoints[0].get(), &first.transform().GetChild(0)->gameObject());
  EXPECT_EQ(hero->grapPoints[1].get(), &first.transform().GetChild(1)->gameObject());
  EXPECT_EQ(hero->idGrap, 0);
  EXPECT_TRUE(hero->grapTime);
  EXPECT_TRUE(hero->grappling);
  ASSERT_TRUE(hero->gp);
  EXPECT_EQ(hero->gp->GetComponent<GrapController>()->destino.get(), &pulleyB.transform());
  EXPECT_EQ(hero->line.get(), hero->gp->GetComponent<LineRenderer>());
  EXPECT_LT(Distance(hero->gp->transform().position(), hero->transform().position()), 1e-4f);
  // A reference of the test's own, which turns false when the hook is destroyed. The loop below
  // uses it to time the hook's life.
  const Ref<SceneObject> gp = hero->gp;
  const double t0 = now();
  while (gp && now() - t0 < 3) world->Step(kFrame);
  EXPECT_NEAR(now() - t0, 2.0, kFrame + 1e-4) << "the hook lives 2 s";
}

TEST_F(Spawning, WingsFlyTheNearestRouteWithoutARope) {
  SceneObject& r = Make("route", {0, 0, 5}, "GrapPoint");
  Make("p0", {0, 3, 8}, "Untagged", &r);
  // Set beforehand so the later check proves that Wing clears it. A flight on wings uses the same
  // route and the same grapTime flag as the rope, and this flag tells the two apart.
  hero->grappling = true;
  instancer->wing = &Make("wings", {0, 1, 0}, "Untagged", model);
  instancer->trail = &Make("trail", {0, 1, 0}, "Untagged", model);
  instancer->Wing();
  EXPECT_TRUE(hero->grapTime);
  EXPECT_FALSE(hero->grappling);
  ASSERT_EQ(hero->grapPoints.size(), 1u);
  EXPECT_TRUE(Named("Hook").empty());
}

// The objects to show are all present, so the missing route is the one thing that keeps the
// traversal from starting.
TEST_F(Spawning, NoRouteMeansNoTraversal) {
  instancer->wing = &Make("wings", {0, 1, 0}, "Untagged", model);
  instancer->trail = &Make("trail", {0, 1, 0}, "Untagged", model);
  instancer->Wing();
  EXPECT_FALSE(hero->grapTime);
  EXPECT_TRUE(hero->grapPoints.empty());
}

// A second traversal call that finds no route leaves the points it had: a traversal under way
// starts its route over and still ends, instead of holding the hero with no points at all.
TEST_F(Spawning, AWingCallWithoutARouteLetsATraversalUnderWayEnd) {
  SceneObject& r = Make("route", {0, 0, 5}, "GrapPoint");
  Make("p0", {0, 0, 3}, "Untagged", &r);
  Make("p1", {0, 0, 6}, "Untagged", &r);
  hero->speed = 6;
  // Taken away by hand, so finding it true at the end shows that finishing the traversal gives it
  // back.
  hero->canRun = false;
  director->startGame = true;
  instancer->wing = &Make("wings", {0, 1, 0}, "Untagged", model);
  instancer->trail = &Make("trail", {0, 1, 0}, "Untagged", model);
  instancer->Wing();
  ASSERT_TRUE(hero->grapTime);
  Step(10);
  r.SetActive(false);  // no "GrapPoint" left to find
  instancer->Wing();
  // The failed search still sets the index to 0 but keeps the two old points, so the hero flies to
  // the first of them again and then on to the end.
  EXPECT_EQ(hero->idGrap, 0);
  ASSERT_EQ(hero->grapPoints.size(), 2u);
  // The frame limit makes a traversal that never ends fail the check below instead of running for
  // ever.
  for (int f = 0; f < 600 && hero->grapTime; ++f) Step();
  EXPECT_FALSE(hero->grapTime);
  EXPECT_TRUE(hero->canRun);
}

// The values index the objects array in ShownFor, so their order must stay dust, shield, trail,
// wings in both places.
enum class Shown { Dust, Shield, Trail, Wing };

struct ShowCase {
  const char* name;
  const char* op;  // called by name, as an animation event does
  Shown shown;
  double seconds;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class ShownFor : public Spawning, public ::testing::WithParamInterface<ShowCase> {};

// For dust, with 1 s, the calls come at 0 and 0.6 s. It must still show at 0.98 s and be hidden
// just after 1 s, though the second call's own timer is not due until 1.6 s. A repeat therefore
// does not extend the time shown.
TEST_P(ShownFor, EachCallHidesAfterItsOwnTimeAndARepeatDoesNotCancelTheFirst) {
  const ShowCase& c = GetParam();
  auto hidden = [&](const char* name) -> SceneObject* {
    SceneObject& o = Make(name, {0, 1, 0}, "Untagged", model);
    o.SetActive(false);
    return &o;
  };
  SceneObject* objects[] = {hidden("dust"), hidden("heldShield"), hidden("trail"), hidden("wings")};
  instancer->dust = objects[0];
  instancer->shield = objects[1];
  instancer->trail = objects[2];
  instancer->wing = objects[3];
  SceneObject& r = Make("route", {0, 0, 50}, "GrapPoint");  // far, so traversals do not end early
  Make("p0", {0, 0, 60}, "Untagged", &r);
  Make("pulley", {0, 6, 60}, "PoleaPoint");
  // The one object this row watches. The operation may show others too, which have rows of their
  // own.
  SceneObject& x = *objects[static_cast<int>(c.shown)];
  const double t0 = now();
  world->SendMessage(*model, c.op);
  EXPECT_TRUE(x.activeSelf());
  StepTo(t0 + c.seconds * 0.6);
  world->SendMessage(*model, c.op);  // again, before the first timer is due
  StepTo(t0 + c.seconds - 0.02);
  EXPECT_TRUE(x.activeSelf());
  StepTo(t0 + c.seconds + kFrame + 0.001);
  EXPECT_FALSE(x.activeSelf()) << "the first call's timer still hides it";
}

// Wing has two rows because it shows both the wings and the trail. The trail lasts 1 s after Grap
// but 1.5 s after Wing, so its time belongs to the operation and not to the object.
INSTANTIATE_TEST_SUITE_P(Operations, ShownFor,
                         ::testing::Values(ShowCase{"Dust", "Dust", Shown::Dust, 1.0},
                                           ShowCase{"ShieldON", "ShieldON", Shown::Shield, 2.0},
                                           ShowCase{"GrapTrail", "Grap", Shown::Trail, 1.0},
                                           ShowCase{"WingWings", "Wing", Shown::Wing, 1.5},
                                           ShowCase{"WingTrail", "Wing", Shown::Trail, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The attack raised this way is still up three frames later, unlike mind control's, which lasts a
// single frame. Whatever reads the flag cannot count on it falling by itself.
TEST_F(Spawning, EnemyAttackStaysRaisedAndIdPathIncrementPassesAJump) {
  instancer->EnemyAttack();
  Step(3);
  EXPECT_TRUE(director->enemyAttack);
  world->SendMessage(*model, "IdPathIncrement");
  EXPECT_EQ(hero->idPath, 1);
}
