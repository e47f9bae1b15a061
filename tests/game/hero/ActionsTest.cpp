// The action sequence of a selected option and the hero's small timed routines.
#include <gtest/gtest.h>

#include <optional>

#include "game/core/DeathTimer.h"
#include "tests/game/hero/HeroRig.h"

using namespace engine;
using herotest::HeroRig;
using herotest::kFrame;

namespace {
// The 1e-4 on top of the frame absorbs rounding from adding up many frame times.
constexpr double kSlack = kFrame + 1e-4;  // a wait ends in the first frame at or past its time

// Game times, from the selection, of what one option does.
struct Timeline {
  // Start time of each play of the record's clip, in order. A restart of the same state adds
  // another entry; the list stays empty if the clip was not played.
  std::vector<double> plays;
  // Each holds the time at which its flag was first seen set, and later samples do not overwrite
  // it. An empty value means it did not happen within the watched time.
  std::optional<double> resume, death, warning, attack;
};

// Starts the record's action sequence as the director does and watches it for `seconds`.
Timeline Watch(HeroRig& rig, const Eventos& record, double seconds) {
  Timeline t;
  // Taken before the routine starts, so whatever the routine does before its first wait is dated
  // 0.
  const double t0 = rig.now();
  // The const_cast is there because Ref is built from a non-const pointer here. The director owns
  // the routine, although the hero supplies it, and its opening part has already run when
  // StartRoutine returns, as the check on canRun below relies on.
  rig.director->StartRoutine(rig.hero->AnimChanger(Ref<Eventos>(const_cast<Eventos*>(&record))));
  // A huge value stands for "not in the clip's state". Any real state time is smaller, so the
  // first play seen counts as a fresh one.
  double lastStateTime = 1e9;
  auto sample = [&] {
    Animator& a = rig.anim();
    // The sample may come a little after the play began, so the play is dated back by its state
    // time: seen at 0.51 with a state time of 0.01, it is recorded as 0.50. The clamp to 0 removes
    // tiny negative results at the very start.
    const double at = rig.now() - t0;
    // A play restarts the state: its time falls back (a fresh play has advanced one frame at most).
    if (a.IsName(StateName(record.clipName)) && a.stateTime() < lastStateTime && a.stateTime() <= kFrame + 1e-6)
      t.plays.push_back(std::max(0.0, at - a.stateTime()));
    // Going back to the huge value when the state is left lets a later return to the same state
    // count as a new play.
    lastStateTime = a.IsName(StateName(record.clipName)) ? a.stateTime() : 1e9;
    if (!t.resume && rig.hero->canRun) t.resume = at;
    if (!t.death && rig.hero->dead) t.death = at;
    if (!t.warning && rig.director->enemyWarning) t.warning = at;
    if (!t.attack && rig.director->enemyAttack) t.attack = at;
  };
  // This must come before the first sample. If canRun were still true, the sample would record a
  // resume at time 0 that is really the running from before the selection.
  EXPECT_FALSE(rig.hero->canRun) << "the sequence holds the hero at once";
  sample();
  while (rig.now() - t0 < seconds) {
    rig.Step();
    sample();
  }
  return t;
}

// Accepts a time from want up to want plus kSlack, with 1e-4 of tolerance on the early side. The
// ASSERT keeps the empty optional from being dereferenced; it leaves this helper only, and the
// calling test carries on with its next line.
void ExpectAt(const std::optional<double>& got, double want, const char* what) {
  ASSERT_TRUE(got.has_value()) << what << " never happened";
  EXPECT_GE(*got, want - 1e-4) << what;
  EXPECT_LE(*got, want + kSlack) << what;
}
}  // namespace

TEST(HeroActions, TimelinesCountFromTheLastPlay) {
  struct Case {
    int instances;
    std::vector<double> plays;
    double last;  // time of the last play; the timers count from it
  };
  // With 0 instances nothing is played and the timers start at the selection, which gives the same
  // times as a single play at 0.
  const Case cases[] = {{0, {}, 0.0}, {1, {0.0}, 0.0}, {3, {0.0, 0.5, 1.0}, 1.0}};
  for (const Case& c : cases) {
    HeroRig rig;
    rig.Begin();
    Eventos& e = rig.Record(1, 1, ClipName::laser);
    e.instances = c.instances;
    e.secondsToNextAnim = 0.5f;
    e.secondsResume = 0.75f;
    e.secondsToDead = 1.25f;
    e.dead = true;
    e.enemyAttack = true;
    // The watch has to outlast the latest event, which is the attack at 3.25 in the case with
    // three plays.
    const Timeline t = Watch(rig, e, 4.0);
    SCOPED_TRACE("instances " + std::to_string(c.instances));
    // The sizes must agree before the loop below indexes t.plays with positions from c.plays.
    ASSERT_EQ(t.plays.size(), c.plays.size());
    for (size_t k = 0; k < c.plays.size(); ++k) EXPECT_NEAR(t.plays[k], c.plays[k], kSlack) << "play " << k;
    ExpectAt(t.resume, c.last + 0.75, "resume");
    ExpectAt(t.death, c.last + 1.25, "death");
    ExpectAt(t.warning, c.last + 1.25, "warning");
    // The attack comes one second after the warning: secondsToDead of 1.25 plus 1 gives 2.25 after
    // the last play.
    ExpectAt(t.attack, c.last + 2.25, "attack");
    // Exact equality of doubles is right here, because both values are copies of the same sample
    // time if both flags were first seen in the same sample.
    EXPECT_EQ(*t.death, *t.warning) << "death and warning fall in the same step";
  }
}

// A short secondsToDead alone must trigger nothing; the dead and enemyAttack flags decide. The
// resume is expected as proof that the sequence did run.
TEST(HeroActions, WithoutFlagsNoDeathNoAttack) {
  HeroRig rig;
  rig.Begin();
  Eventos& e = rig.Record(1, 1, ClipName::laser);
  e.secondsResume = 0.2f;
  e.secondsToDead = 0.1f;
  const Timeline t = Watch(rig, e, 2.0);
  EXPECT_TRUE(t.resume.has_value());
  EXPECT_FALSE(t.death.has_value());
  EXPECT_FALSE(t.warning.has_value());
  EXPECT_FALSE(t.attack.has_value());
}

// For the rope arm and the wings the sequence leaves canRun false, although secondsResume is just
// 0.2 and the watch lasts 3 seconds. The clip still plays once in all four cases, even for
// "nothing", which has a state of its own.
TEST(HeroActions, RopeArmAndWingsDoNotResume) {
  const std::pair<ClipName, bool> cases[] = {
      {ClipName::ropearm, false}, {ClipName::wings, false}, {ClipName::laser, true}, {ClipName::nothing, true}};
  for (auto [clip, resumes] : cases) {
    HeroRig rig;
    rig.Begin();
    Eventos& e = rig.Record(1, 1, clip);
    e.secondsResume = 0.2f;
    const Timeline t = Watch(rig, e, 3.0);
    EXPECT_EQ(t.resume.has_value(), resumes) << StateName(clip);
    EXPECT_EQ(t.plays.size(), 1u) << StateName(clip);
  }
}

// Checks when a routine drops the hulk form. AnimChanger keeps it for "nothing" and "hulk",
// StopGame for "hulk" alone; a laser ends it in both. Selecting "hulk" does not by itself turn a
// normal hero into the hulk.
TEST(HeroActions, HulkFormSwitchesPerClip) {
  enum class Routine { AnimChanger, StopGame };
  struct Case {
    Routine routine;
    bool startHulk;
    ClipName clip;
    bool endHulk;
  };
  const Case cases[] = {
      {Routine::AnimChanger, true, ClipName::nothing, true}, {Routine::AnimChanger, true, ClipName::hulk, true},
      {Routine::AnimChanger, true, ClipName::laser, false},  {Routine::AnimChanger, false, ClipName::laser, false},
      {Routine::AnimChanger, false, ClipName::hulk, false},  {Routine::StopGame, true, ClipName::nothing, false},
      {Routine::StopGame, true, ClipName::hulk, true},       {Routine::StopGame, true, ClipName::laser, false},
  };
  for (const Case& c : cases) {
    HeroRig rig;
    rig.Begin();
    // The switch must come before the objects are counted, because switching adds an effect object
    // that would otherwise be charged to the routine.
    if (c.startHulk) rig.hero->SwitchHulk();
    const size_t objectsBefore = rig.world->objects().size();
    Eventos& e = rig.Record(1, 1, c.clip);
    e.secondsToDead = 100;
    if (c.routine == Routine::AnimChanger) rig.director->StartRoutine(rig.hero->AnimChanger(Ref<Eventos>(&e)));
    else rig.hero->StartRoutine(rig.hero->StopGame(Ref<Eventos>(&e)));
    const std::string what = std::string(c.routine == Routine::StopGame ? "StopGame " : "AnimChanger ") +
                             (c.startHulk ? "hulk " : "normal ") + std::string(StateName(c.clip));
    // No frame is stepped before these checks, so the change of form has to happen while the
    // routine starts. The flag, the visible model, the tag and the animator in use must all change
    // together; code that reads one of them relies on the others agreeing.
    EXPECT_EQ(rig.hero->hulkMode, c.endHulk) << what;
    EXPECT_EQ(rig.hulkModel->activeSelf(), c.endHulk) << what;
    EXPECT_EQ(rig.normal->activeSelf(), !c.endHulk) << what;
    EXPECT_EQ(rig.hero->gameObject().tag(), c.endHulk ? "Power" : "Player") << what;
    EXPECT_EQ(rig.hero->anim->gameObject().name(), c.endHulk ? "hulk" : "hero") << what;
    EXPECT_EQ(rig.anim().currentStateName(), StateName(c.clip)) << what;
    const bool switched = c.startHulk != c.endHulk;
    // One extra object is expected just when the form changed, so a routine that keeps the form
    // must not spawn the effect.
    EXPECT_EQ(rig.world->objects().size(), objectsBefore + (switched ? 1 : 0)) << what << ": transformation effect";
  }
}

// The record chooses between two endings: with enemyAttack the hero survives these three seconds
// while warning and attack are set, without it he dies and neither is set. The short secondsResume
// would let a wrong resume show up in time.
TEST(HeroActions, StopGameNeverResumesAndEndsInDeathOrAttack) {
  for (bool enemyAttack : {false, true}) {
    HeroRig rig;
    rig.Begin();
    Eventos& e = rig.Record(1, 1, ClipName::laser);
    e.instances = 2;
    e.secondsToNextAnim = 0.5f;
    e.secondsResume = 0.1f;
    e.secondsToDead = 0.5f;
    e.enemyAttack = enemyAttack;
    e.dead = false;  // StopGame kills whatever the record says
    rig.hero->StartRoutine(rig.hero->StopGame(Ref<Eventos>(&e)));
    rig.Step(60 * 3);
    EXPECT_FALSE(rig.hero->canRun);
    EXPECT_EQ(rig.hero->dead, !enemyAttack);
    EXPECT_EQ(rig.director->enemyWarning, enemyAttack);
    EXPECT_EQ(rig.director->enemyAttack, enemyAttack);
  }
}

// The routine puts the tag back to "Player" after two seconds whatever it is by then. A hero who
// turned hulk at 1.5 carries "Power" until 2.0 and then "Player", while hulkMode stays true, so
// tag and form can disagree from that moment.
TEST(HeroActions, ShieldProtectionEndsAfterTwoSecondsEvenInHulkForm) {
  for (bool turnHulk : {false, true}) {
    HeroRig rig;
    rig.Begin();
    rig.hero->gameObject().SetTag("Inmunity");
    rig.hero->StartRoutine(rig.hero->InmunityOff());
    const double t0 = rig.now();
    rig.StepUntil([&] { return rig.now() - t0 >= 1.5; });
    if (turnHulk) rig.hero->SwitchHulk();
    EXPECT_EQ(rig.hero->gameObject().tag(), turnHulk ? "Power" : "Inmunity");
    // The 1e-4 makes the wait stop on the frame that reaches two seconds even if the summed frame
    // times fall slightly short.
    rig.StepUntil([&] { return rig.now() - t0 >= 2.0 - 1e-4; });
    EXPECT_EQ(rig.hero->gameObject().tag(), "Player");
    EXPECT_EQ(rig.hero->hulkMode, turnHulk);
  }
}

// The attack flag has to be cleared again by the following frame, so it is counted over 240
// frames, far beyond the 1.5 seconds at which it is due.
TEST(HeroActions, ConfusedEnemiesAttackForExactlyOneFrame) {
  HeroRig rig;
  rig.Begin();
  rig.hero->StartRoutine(rig.hero->EnemyConsused());
  const double t0 = rig.now();
  int frames = 0;
  // Negative means not seen yet. If the attack does not come, the value stays -1 and the time
  // check fails as well.
  double first = -1;
  for (int f = 0; f < 240; ++f) {
    rig.Step();
    if (rig.director->enemyAttack) {
      ++frames;
      if (first < 0) first = rig.now() - t0;
    }
  }
  EXPECT_EQ(frames, 1);
  EXPECT_NEAR(first, 1.5, kSlack);
}

TEST(HeroActions, SkinGoesOnHeadAndBodyUnlessOutOfRange) {
  HeroRig rig;
  SceneObject& head = rig.world->CreateObject("head", rig.normal);
  SceneObject& body = rig.world->CreateObject("body", rig.normal);
  auto& headSkin = head.AddComponent<SkinnedMeshRenderer>();
  auto& bodySkin = body.AddComponent<SkinnedMeshRenderer>();
  rig.hero->head = &head;
  rig.hero->body = &body;
  rig.hero->skins = {Material{"red", {1, 0, 0, 1}}, Material{"gold", {1, 0.8f, 0, 1}}};
  const Material before = headSkin.material();
  // Two skins give the valid indexes 0 and 1, so 2 is the first one past the end. Both bad indexes
  // must leave head and body as they were.
  rig.hero->ChangueSkin(2);
  rig.hero->ChangueSkin(-1);
  EXPECT_EQ(headSkin.material(), before);
  EXPECT_EQ(bodySkin.material(), before);
  rig.hero->ChangueSkin(1);
  EXPECT_EQ(headSkin.material().name, "gold");
  EXPECT_EQ(bodySkin.material().name, "gold");
}

TEST(HeroActions, ActionRoutineDiesWithTheDirector) {
  HeroRig rig;
  rig.Begin();
  Eventos& e = rig.Record(1, 1, ClipName::laser);
  e.instances = 3;
  e.secondsToNextAnim = 0.5f;
  // Left alone, the sequence would play at 0, 0.5 and 1.0 and resume at 1.1. Destroying the
  // director first must prevent that, so the hero stays held.
  e.secondsResume = 0.1f;
  rig.director->StartRoutine(rig.hero->AnimChanger(Ref<Eventos>(&e)));
  rig.world->Destroy(rig.director->gameObject());
  rig.Step(120);
  EXPECT_FALSE(rig.hero->canRun) << "the director's routine ended with it";
}

TEST(HeroActions, StopGameByNameTakesTheLevelRecordOfThatName) {
  HeroRig rig;
  rig.Begin();
  Eventos& e = rig.Record(1, 1, ClipName::laser);
  e.assetName = "level09/stop1-trap";
  e.secondsToDead = 0.5f;
  // The call succeeds even though no record has this name: the result tells that the operation
  // exists and took the argument, while the failed lookup shows up as an error in the log.
  ASSERT_TRUE(CallOp(*rig.hero, "StopGame", Arg(std::string("level09/stop1-missing"))));
  EXPECT_TRUE(log::Contains("level09/stop1-missing", LogLevel::Error));
  // Long enough for a wrongly chosen record to kill the hero, given the 0.5 seconds of the one
  // record present.
  rig.Step(60);
  EXPECT_FALSE(rig.hero->dead);
  ASSERT_TRUE(CallOp(*rig.hero, "StopGame", Arg(std::string("level09/stop1-trap"))));
  EXPECT_EQ(rig.anim().currentStateName(), "laser");
  rig.Step(60);
  EXPECT_TRUE(rig.hero->dead);
}

TEST(HeroActions, HulkSwitchLeavesItsEffectWhereTheHeroStoodForSixGameSeconds) {
  for (bool toHulk : {true, false}) {
    SCOPED_TRACE(toHulk ? "into hulk form" : "back to normal form");
    HeroRig rig;
    // The template's own pose must not leak into the copy.
    rig.hulkFX->transform().SetLocalPosition({5, 5, 5});
    rig.hulkFX->transform().SetLocalRotation(Euler({0, 70, 0}));
    rig.Begin();
    if (!toHulk) rig.hero->SwitchHulk();
    rig.Step(400);  // an earlier effect is gone
    // With no effect left over, the search after the switch can only find the new copy.
    ASSERT_EQ(rig.world->Find("HulkFX"), nullptr);
    rig.hero->transform().SetPosition({3, 0, 7});
    rig.hero->transform().SetRotation(Euler({0, 45, 0}));
    rig.world->time().timeScale = 0.5f;  // the lifetime is game time
    rig.hero->SwitchHulk();
    SceneObject* fx = rig.world->Find("HulkFX");
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx, rig.hulkFX);
    // The Ref turns false once the object is destroyed, which the raw pointer cannot show.
    const Ref<SceneObject> effect(fx);
    EXPECT_EQ(fx->transform().position(), Vec3(3, 0, 7));
    // The identity rotation tells the copy apart from both the hero's 45 degrees and the
    // template's 70.
    EXPECT_EQ(fx->transform().rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(fx->transform().parent(), nullptr) << "left behind, not carried";
    // Measured on the scaled clock at half speed. A lifetime counted in unscaled time would end
    // after 3 game seconds and fail the check at 5.95.
    const double start = rig.world->time().time;
    rig.StepUntil([&] { return rig.world->time().time - start >= 5.95; });
    EXPECT_TRUE(effect) << "still there just before 6 s";
    rig.StepUntil([&] { return rig.world->time().time - start >= 6.0 + herotest::kFrame; });
    EXPECT_FALSE(effect) << "gone at 6 s";
  }
}

// A death on a timer shows its countdown: a mark over the hero runs out with it, in game time.
TEST(HeroActions, ADeathInSecondsCountsDownOnTheHero) {
  HeroRig rig;
  rig.Begin();
  Eventos& e = rig.Record(1, 1, ClipName::laser);
  e.dead = true;
  e.secondsToDead = 1.25f;
  const double t0 = rig.now();
  rig.director->StartRoutine(rig.hero->AnimChanger(Ref<Eventos>(&e)));
  // The timer must already be on the hero when the routine has started, before any frame is
  // stepped.
  const DeathTimer* timer = rig.hero->gameObject().GetComponent<DeathTimer>();
  ASSERT_NE(timer, nullptr);
  EXPECT_FLOAT_EQ(timer->total, 1.25f);
  while (rig.now() - t0 < 0.5) rig.Step();
  EXPECT_NEAR(timer->left, 1.25 - (rig.now() - t0), 1e-4);
  EXPECT_TRUE(timer->ticking());
  rig.world->time().timeScale = 0;  // a stopped game stops the countdown too
  const float held = timer->left;
  for (int f = 0; f < 30; ++f) rig.Step();
  // Exact equality, since a stopped clock must take nothing at all from the countdown, not merely
  // very little.
  EXPECT_EQ(timer->left, held);
  // Time has to run again for the remaining countdown of about 0.75 seconds. The loop below also
  // gives up after 3 seconds, so a death that does not come fails the check instead of hanging the
  // test.
  rig.world->time().timeScale = 1;
  while (!rig.hero->dead && rig.now() - t0 < 3) rig.Step();
  EXPECT_TRUE(rig.hero->dead);
  EXPECT_FALSE(timer->ticking());
}
