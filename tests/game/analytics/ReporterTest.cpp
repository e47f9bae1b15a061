// The analytics reporter: launch, sessions across launches, levels and the quit moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AnalyticsSink.h"
#include "engine/services/Clock.h"
#include "game/analytics/GAStats.h"
#include "game/core/LevelLinks.h"
#include "game/level/GameCtrl.h"
#include "tests/game/level/LevelWorld.h"

using engine::AnalyticsEvent;
using engine::ProgressionStatus;
using engine::TimeSpan;
using leveltest::LevelWorld;

namespace engine {
// Failures print events as the service would receive them.
void PrintTo(const AnalyticsEvent& e, std::ostream* os) { *os << ToJsonLine(e); }
}  // namespace engine

namespace {

// Leaves the value empty. An empty optional is not the same as one holding 0, so "GameLaunched"
// with no value and "Session:1:Started" with 0 need different overloads.
AnalyticsEvent Design(std::string id) { return {AnalyticsEvent::Type::Design, std::move(id), std::nullopt}; }
AnalyticsEvent Design(std::string id, float v) { return {AnalyticsEvent::Type::Design, std::move(id), v}; }
// The braces fill type, id and value; the status is set afterwards. A progression event expected
// here carries no value.
AnalyticsEvent Progress(ProgressionStatus s, std::string id) {
  AnalyticsEvent e{AnalyticsEvent::Type::Progression, std::move(id), std::nullopt};
  e.status = s;
  return e;
}

// 2026-03-14 09:30:00 UTC; the local zone is two hours ahead.
const int64_t kLaunchUtc = *engine::TicksFromCivil({2026, 3, 14, 9, 30, 0, 0});
// The offset is not zero on purpose: local ticks and UTC ticks then differ, so the quit test can
// tell which of the two went into the store.
const TimeSpan kZone = TimeSpan::FromHours(2);

// One launch of the game on a stopped clock; tests carry stored entries from launch to launch.
struct Launch {
  // Only sets up the clock and does not boot, so a test can write stored entries between
  // construction and Boot, as if an earlier launch had left them.
  explicit Launch(int64_t utc = kLaunchUtc) {
    clock = &lw.world->AddSubsystem<engine::Clock>();
    clock->SetFixedUtc(utc);
    clock->SetFixedOffset(kZone);
  }
  // The boot scene: progress holder and reporter; the reporter starts in the first frame.
  void Boot(int levelCount = 1) {
    // levelCount is set before the first step, so the reporter finds the level in place when it
    // starts. Stored entries must be written before this call, since that step already sends the
    // launch and session events.
    lw.world->CreateObject("GameCtrl").AddComponent<GameCtrl>().levelCount = levelCount;
    reporter = &lw.world->CreateObject("GAStats").AddComponent<GAStats>();
    lw.Step();
  }
  // Moves the clock but runs no frame. Durations in the events therefore come from the clock alone
  // and are exact.
  void Wait(TimeSpan t) { clock->Advance(t); }
  // Goes through the static instance, so Boot must have run first.
  void SetLevel(int level) { GameCtrl::Instance->levelCount = level; }
  const std::vector<AnalyticsEvent>& events() const { return lw.sink->events; }

  // Owns the world, the sink and the store. The two pointers below point into that world and do
  // not own anything; reporter stays null until Boot, and dangles once a test destroys its object.
  LevelWorld lw;
  engine::Clock* clock = nullptr;
  GAStats* reporter = nullptr;
};

TEST(Reporter, FirstLaunchIsSessionOneWithValueZero) {
  Launch run;
  run.Boot();
  EXPECT_TRUE(run.lw.analytics->IsInitialized());
  // The whole list is compared, so an extra, missing or reordered event fails the test as well as
  // a wrong one.
  const std::vector<AnalyticsEvent> want = {Design("GameLaunched"), Design("Session:1:Started", 0)};
  EXPECT_EQ(run.events(), want);
  // The fallback of -1 tells a missing entry from a stored number.
  EXPECT_EQ(run.lw.store->GetInt("_sessionNumber", -1), 1);
  EXPECT_EQ(run.reporter->sessionNumber(), 1);
  // Exact equality holds because the clock stands still during the frame that starts the session.
  EXPECT_EQ(run.reporter->sessionStarted(), run.clock->Now());
}

struct AwayCase {
  const char* name;
  int64_t awayTicks;  // launch moment minus the stored quit moment
  // Only the minutes part of the time away, not the total: 2 h 15 min gives 15 and not 135, and
  // three days and 7 minutes give 7.
  float want;
};
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class SessionStart : public ::testing::TestWithParam<AwayCase> {};

TEST_P(SessionStart, CarriesTheMinutesComponentOfTheTimeSinceTheLastQuit) {
  const AwayCase& c = GetParam();
  Launch run;
  engine::Clock& clock = *run.clock;
  run.lw.store->SetInt("_sessionNumber", 4);
  const engine::DateTime quit = clock.Now() - TimeSpan{c.awayTicks};
  // The entry is the decimal text of the clock's binary form of a local moment, the same form that
  // the quit writes.
  run.lw.store->SetString("stopPlayTimeStr", std::to_string(clock.ToBinary(quit)));
  run.Boot();
  // Fatal on purpose: the next line indexes the second event, which must exist.
  ASSERT_EQ(run.events().size(), 2u);
  EXPECT_EQ(run.events()[1], Design("Session:5:Started", c.want));
  EXPECT_EQ(run.lw.store->GetInt("_sessionNumber", -1), 5);
}

// The case names become part of the test names, where googletest accepts only letters, digits and
// underscores and wants each name to be unique.
INSTANTIATE_TEST_SUITE_P(
    Reporter, SessionStart,
    ::testing::Values(AwayCase{"TwoHoursFifteenMinutes", (TimeSpan::FromHours(2) + TimeSpan::FromMinutes(15)).ticks,
                               15},
                      AwayCase{"UnderAMinute", TimeSpan::FromSeconds(59.9).ticks, 0},
                      AwayCase{"FiftyNineMinutes", (TimeSpan::FromMinutes(59) + TimeSpan::FromSeconds(59)).ticks, 59},
                      AwayCase{"ThreeDaysSevenMinutes", (TimeSpan::FromHours(72) + TimeSpan::FromMinutes(7)).ticks, 7},
                      AwayCase{"ClockSetBackKeepsTheSign", -TimeSpan::FromMinutes(10).ticks, -10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reporter, UnreadableQuitMomentCountsAsNoQuit) {
  // The first text is no number and the second has letters after its digits. "-1" does parse, but
  // its top two bits are both set, while a stored quit has 10 there. With no usable quit the value
  // falls back to 0.
  for (const char* stored : {"yesterday", "12abc", "-1"}) {
    SCOPED_TRACE(stored);
    Launch run;
    run.lw.store->SetString("stopPlayTimeStr", stored);
    run.Boot();
    ASSERT_EQ(run.events().size(), 2u);
    EXPECT_EQ(run.events()[1], Design("Session:1:Started", 0));
  }
}

// Event values are the negated seconds part of a duration, with the fraction cut off. Level 3
// first starts 10.5 s into the session, giving -10. It completes at 10.5 + 20 + 3 + 42 = 75.5 s,
// which is 65 s after that start, or 1 min 5 s, giving -5. Measured from the restart it would be
// -42.
TEST(Reporter, RestartedLevelSendsProgressionStartAgainAndCompletesFromItsFirstStart) {
  Launch run;
  run.Boot(3);
  run.Wait(TimeSpan::FromSeconds(10.5));
  run.reporter->LevelStart();
  run.Wait(TimeSpan::FromSeconds(20));
  run.reporter->LevelFail();
  run.Wait(TimeSpan::FromSeconds(3));
  // Expected to add only the progression start; there is no second "Levels:3:Started", because the
  // level number has not changed since the last start.
  run.reporter->LevelStart();  // the same level again
  run.Wait(TimeSpan::FromSeconds(42));
  run.reporter->LevelCompleted();  // 65 s after the first start
  // The new number is what makes the next LevelStart count as a first start, with its own design
  // event and its own starting moment.
  run.SetLevel(4);
  run.Wait(TimeSpan::FromSeconds(2));
  run.reporter->LevelStart();
  run.Wait(TimeSpan::FromSeconds(30.2));
  run.reporter->LevelCompleted();
  const std::vector<AnalyticsEvent> want = {
      Design("GameLaunched"),
      Design("Session:1:Started", 0),
      Design("Levels:3:Started", -10),
      Progress(ProgressionStatus::Start, "Level 3"),
      Design("Levels:3:Failed"),
      Progress(ProgressionStatus::Fail, "Level 3"),
      Progress(ProgressionStatus::Start, "Level 3"),
      Design("Levels:3:Completed", -5),
      Progress(ProgressionStatus::Complete, "Level 3"),
      Design("Levels:4:Started", -17),  // 77.5 s into the session: the minute is dropped
      Progress(ProgressionStatus::Start, "Level 4"),
      Design("Levels:4:Completed", -30),
      Progress(ProgressionStatus::Complete, "Level 4"),
  };
  EXPECT_EQ(run.events(), want);
  EXPECT_EQ(run.reporter->lastLevelNumber(), 4);
}

TEST(Reporter, QuitStoresTheMomentAsATaggedLocalBinaryAndReportsTheSession) {
  std::string text;
  int64_t quitUtc = 0;
  {
    // The inner block ends this launch before the next one is built, so two worlds never share the
    // static instances. Only the text and the quit moment outlive it.
    Launch run;
    run.Boot();
    run.Wait(TimeSpan::FromMinutes(1) + TimeSpan::FromSeconds(5));
    quitUtc = run.clock->UtcNowTicks();
    run.lw.world->Quit();
    ASSERT_EQ(run.events().size(), 3u);  // no level played
    // The session lasted 1 min 5 s, and again only the seconds part is sent, negated.
    EXPECT_EQ(run.events()[2], Design("Session:1:Played", -5));
    text = run.lw.store->GetString("stopPlayTimeStr");
  }
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '-');  // bit 63 set
  // The text is read as a signed number and then cast, which keeps the bit pattern and makes the
  // shift below fill with zeros instead of copies of the sign.
  const auto bits = static_cast<uint64_t>(std::stoll(text));
  EXPECT_EQ(bits >> 62, 0b10u);                                         // local kind; bit 62 clear
  // The mask keeps the low 62 bits, which hold the ticks without the two kind bits.
  EXPECT_EQ(static_cast<int64_t>(bits & ((1ull << 62) - 1)), quitUtc);  // the UTC moment
  // Read back as the local moment of the quit: a relaunch 61 minutes later says 1.
  Launch next(quitUtc + TimeSpan::FromMinutes(61).ticks);
  next.lw.store->SetString("stopPlayTimeStr", text);
  // The number the first launch left behind, so this launch must report session 2.
  next.lw.store->SetInt("_sessionNumber", 1);
  next.Boot();
  ASSERT_EQ(next.events().size(), 2u);
  EXPECT_EQ(next.events()[1], Design("Session:2:Started", 1));
}

TEST(Reporter, LaterDuplicateRemovesItselfAndReportsNothing) {
  Launch run;
  // Boot is not used here: the two scenes create the reporters, so that the second one appears
  // while the first still lives.
  std::vector<LevelWorld::Builder> scenes(2);
  scenes[0] = [](engine::World& w) {
    w.CreateObject("GameCtrl").AddComponent<GameCtrl>();
    w.CreateObject("GAStats").AddComponent<GAStats>();
  };
  scenes[1] = [](engine::World& w) { w.CreateObject("GAStats again").AddComponent<GAStats>(); };
  run.lw.SetScenes(scenes);
  // LoadSceneNow returns an error text; an empty one means the scene was loaded.
  ASSERT_EQ(run.lw.world->LoadSceneNow(0), "");
  run.lw.Step();
  // Kept to prove later that the instance is still this very object after the second scene has
  // replaced the first.
  GAStats* first = GAStats::Instance.get();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(run.lw.world->LoadSceneNow(1), "");
  // Gives the duplicate its first frame and one more, after which it must be gone without having
  // raised the session number or sent an event.
  run.lw.Step(2);
  EXPECT_EQ(GAStats::Instance.get(), first);
  EXPECT_EQ(run.lw.world->Find("GAStats again"), nullptr);
  EXPECT_EQ(run.events().size(), 2u);
  EXPECT_EQ(run.lw.store->GetInt("_sessionNumber", -1), 1);
  run.lw.world->Quit();
  EXPECT_EQ(run.events().size(), 3u);  // one session played, from the first reporter
}

TEST(Reporter, FillsTheLevelDirectorsLinksWhileItLives) {
  Launch run;
  run.Boot(2);
  LevelLinks& links = Links();
  ASSERT_TRUE(links.AnalyticsAlive());
  links.analytics.levelStart();
  links.analytics.levelFail();
  links.analytics.levelCompleted();
  // Two events from the boot, then a design and a progression event for each of the three calls: 2
  // + 3 * 2 = 8. The progression ones sit at 3, 5 and 7.
  ASSERT_EQ(run.events().size(), 8u);
  EXPECT_EQ(run.events()[3], Progress(ProgressionStatus::Start, "Level 2"));
  EXPECT_EQ(run.events()[5], Progress(ProgressionStatus::Fail, "Level 2"));
  EXPECT_EQ(run.events()[7], Progress(ProgressionStatus::Complete, "Level 2"));
  run.lw.world->Destroy(run.reporter->gameObject());
  // The links are checked only after a frame has carried out the destruction.
  run.lw.Step();
  EXPECT_FALSE(links.AnalyticsAlive());
  links.analytics.levelStart();  // safe after the reporter died: reaches nothing
  EXPECT_EQ(run.events().size(), 8u);
}

}  // namespace
