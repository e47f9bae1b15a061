// Resolving a stop: which record, the copied flags, pass and fail markers, report lines.
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "tests/game/level/LevelTestBase.h"

using namespace leveltest;

namespace {

// Tests what resolving a stop does to a level. A test fills kit with records, Load builds the
// level g from them, ActiveTimeStop opens the current stop, and Options resolves it and moves the
// level on to the next one. Results are read back from g, from the sequences and challenges that
// Fake() collects, and from the log. Tests that need a second level call lw.Reset before loading
// again. The fixture's helpers reach the progress markers, whose index counts from 0 while stops
// count from 1.
class Selection : public LevelTest {
 protected:
  // The tint sits on the marker's "color" child, while the animator is on the marker itself.
  // Neither helper checks its index or lookups, so the markers must exist before they are called.
  engine::Image& MarkerImage(int k) {
    return *g->lstProgress[static_cast<size_t>(k)]
                ->transform()
                .Find("color")
                ->gameObject()
                .GetComponent<engine::Image>();
  }
  engine::Animator& MarkerAnimator(int k) {
    return *g->lstProgress[static_cast<size_t>(k)]->GetComponent<engine::Animator>();
  }
};

// Run with the right record first and then with the wrong one first, so that neither "last match"
// nor "prefer the right answer" could pass. The winner is told by its name and by gameOver, which
// follows the first record's verdict.
TEST_F(Selection, TheEarlierOfTwoRecordsSharingAnOptionNumberIsSelected) {
  for (bool rightFirst : {true, false}) {
    SCOPED_TRACE(rightFirst);
    kit.records.clear();
    // Placed at the head of the list, so a search by option number alone would find this record
    // and play "other stop".
    kit.Record(2, 1, true, "other stop");  // same option number, another stop
    kit.Record(1, 1, rightFirst, "first");
    kit.Record(1, 1, !rightFirst, "second");
    kit.Record(1, 3, false, "timeout", false);
    lw.Reset();
    Load();
    g->StartGame();
    g->ActiveTimeStop();
    EXPECT_EQ(Tomas(), (std::vector<int>{1, 1}));  // both get buttons
    g->Options(1);
    ASSERT_EQ(Fake().sequences.size(), 1u);
    EXPECT_EQ(Fake().sequences[0]->nombre, "first");
    EXPECT_EQ(g->gameOver, !rightFirst);
  }
}

// The rule behind the table: with enemyAttack, propAttack or dead set, stopGame takes the record's
// value, true or false; with none of them it keeps what it had. propAttack is copied in every row.
TEST_F(Selection, StopGameIsCopiedOnlyWithAnAttackAPropOrADeath) {
  struct Case {
    bool enemyAttack, propAttack, dead, recordStop, before;
    bool wantStop, wantProp;
  };
  const Case cases[] = {
      {false, false, false, true, false, false, false},  // no consequence: stopGame kept
      {false, false, false, false, true, true, false},  {true, false, false, true, false, true, false},
      {false, true, false, true, false, true, true},    {false, false, true, true, false, true, false},
      {true, false, false, false, true, false, false},  // copied even when it clears the flag
      {false, true, true, false, true, false, true},
  };
  kit.ThreeStops();
  Load();
  for (const Case& c : cases) {
    // Relies on ThreeStops adding three records per stop with option 1 first: stop 2 gives index
    // 3, stop 3 gives index 6.
    Eventos& rec = *kit.records[static_cast<size_t>(3 * (g->currentStop() - 1))];
    rec.enemyAttack = c.enemyAttack;
    rec.propAttack = c.propAttack;
    rec.dead = c.dead;
    rec.stopGame = c.recordStop;
    g->stopGame = c.before;
    // Starts from the opposite of the expected value, so a missing copy shows up whichever way the
    // flag goes.
    g->propAttack = !c.wantProp;
    g->ActiveTimeStop();
    g->Options(1);
    EXPECT_EQ(g->stopGame, c.wantStop) << "case " << (&c - cases);
    EXPECT_EQ(g->propAttack, c.wantProp) << "case " << (&c - cases);
    // Three stops serve three cases, so the seven cases need a new level after the third and the
    // sixth. The kit's records are reused, which is harmless because each case writes all four
    // flags of its record.
    if (g->currentStop() > 3) {
      lw.Reset();
      Load();
    }
  }
}

TEST_F(Selection, PassAndFailColourTheMarkerAndBothFireThePassTrigger) {
  kit.ThreeStops();
  Load();
  g->StartGame();
  ASSERT_EQ(g->lstProgress.size(), 3u);
  EXPECT_EQ(g->lstProgress[0]->transform().parent(), &g->progressBar->transform());
  // Drops whatever set-up logged, so the count of "EVENTO " lines below covers the two resolutions
  // alone.
  engine::log::Clear();
  g->ActiveTimeStop();
  g->Options(1);  // right
  g->ActiveTimeStop();
  g->Options(2);  // wrong
  EXPECT_EQ(MarkerImage(0).color, kit.options.pass);
  EXPECT_EQ(MarkerImage(1).color, kit.options.nopass);
  EXPECT_EQ(MarkerImage(2).color, engine::Color{});  // untouched
  EXPECT_TRUE(MarkerAnimator(0).IsTriggerSet("pass"));
  EXPECT_TRUE(MarkerAnimator(1).IsTriggerSet("pass"));
  EXPECT_FALSE(MarkerAnimator(2).IsTriggerSet("pass"));
  // The triggers are read before this frame and the animator states after it, since the state
  // change needs a step to happen.
  lw.Step();
  EXPECT_EQ(MarkerAnimator(0).currentStateName(), "passed");
  EXPECT_EQ(MarkerAnimator(1).currentStateName(), "passed");
  // Only the pass reports: its stop index counted from 0.
  EXPECT_EQ(engine::log::Count("EVENTO ", engine::LogLevel::Info), 1u);
  EXPECT_TRUE(engine::log::Contains("EVENTO 0"));
  EXPECT_EQ(Fake().challenges, (std::vector<int>{0}));
  EXPECT_TRUE(g->gameOver);
  g->ActiveTimeStop();
  g->Options(1);  // a later pass does not clear it
  EXPECT_TRUE(g->gameOver);
  EXPECT_TRUE(engine::log::Contains("EVENTO 2"));
  EXPECT_EQ(Fake().challenges, (std::vector<int>{0, 2}));
}

// Covers three gaps: an option the stop lacks, a time-out without the option 3 it looks for, and a
// stop beyond the last marker. The first leaves the stop open, the other two still resolve it.
TEST_F(Selection, MissingRecordsAndMarkersAreReportedOnce) {
  kit.Record(1, 1, true);
  kit.Record(1, 2, false);  // no option 3
  kit.Record(2, 1, true);
  kit.Record(2, 3, false, "", false);
  kit.options.totalEvents = 1;  // stop 2 has no marker
  kit.options.seconds = 0.5f;
  Load();
  g->StartGame();
  g->ActiveTimeStop();
  g->Options(7);
  g->Options(7);
  EXPECT_EQ(engine::log::Count("stop 1 has no option 7", engine::LogLevel::Error), 1u);
  EXPECT_TRUE(g->timeStopOpen());  // left open for a valid choice
  EXPECT_EQ(Fake().passes, 0);
  // The time-out takes the stop's first record, so the level cannot hang.
  ASSERT_GE(lw.StepUntil([&] { return !g->timeStopOpen(); }), 0);
  ASSERT_EQ(Fake().sequences.size(), 1u);
  EXPECT_EQ(Fake().sequences[0]->nombre, "s1o1");
  EXPECT_EQ(engine::log::Count("stop 1 has no option 3", engine::LogLevel::Error), 1u);
  g->ActiveTimeStop();
  g->Options(1);
  EXPECT_EQ(engine::log::Count("stop 2 has no progress marker", engine::LogLevel::Error), 1u);
  EXPECT_TRUE(engine::log::Contains("EVENTO 1"));  // the rest of the pass still happens
  EXPECT_EQ(g->currentStop(), 3);
}

// The number reported here is the current stop counted from 1, unlike a pass, which reports from
// 0. The condition is not simply "resolved < total": 3 of 3 reports nothing, yet 1 of 1 and 4 of 1
// do. With no markers at all nothing is reported.
TEST_F(Selection, FeedStartReportsTheCurrentStopWhileMarkersRemain) {
  struct Case {
    int resolved;  // stops resolved before the call
    int totalEvents;
    bool reported;
  };
  const Case cases[] = {{0, 3, true}, {2, 3, true}, {3, 3, false}, {1, 1, true}, {4, 1, true}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.resolved << " of " << c.totalEvents);
    kit.records.clear();
    // Four stops, because the longest case resolves four; each has just option 3, the one a
    // time-out picks.
    for (int s = 1; s <= 4; ++s) kit.Record(s, 3, true);
    kit.options.totalEvents = c.totalEvents;
    lw.Reset();
    Load();
    // EndTime resolves the current stop without it having been opened, so each call advances the
    // level by one.
    for (int s = 0; s < c.resolved; ++s) g->EndTime();
    engine::log::Clear();
    Fake().challenges.clear();
    g->FeedStart();
    const std::string line = "EVENTO " + std::to_string(c.resolved + 1);
    EXPECT_EQ(engine::log::Contains(line), c.reported);
    EXPECT_EQ(Fake().challenges, c.reported ? std::vector<int>{c.resolved + 1} : std::vector<int>{});
  }
}

}  // namespace
