// The win screen's reveal, its unlock bar and the cash label.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/GameCtrl.h"
#include "game/level/Rewards.h"
#include "game/level/UICashText.h"
#include "game/level/WinFanfare.h"
#include "game/level/WinPanel.h"
#include "tests/game/level/LevelWorld.h"

using leveltest::kFrame;
using leveltest::LevelWorld;

namespace {

// Tests the win screen by building a small scene, showing it and sampling it frame by frame.
// RewardSettings feeds WinScene, which creates the cash holder, the rewards, the cash label and a
// hidden screen with its panel. Show activates the screen and starts the clock that Since reads.
// Record turns a run into a Timeline of when parts began to move or vanished, and other tests read
// scales, texts, the unlock store and the cash directly. Settings and panel parts have to be
// changed before Show, because the reveal starts there.
struct RewardSettings {
  int inocents = 2, enemies = 3;
  int perInocent = 50, perEnemy = 400;
  float percent = 0.25f;
};

// A level's rewards holder, progress holder, cash label and a hidden win screen.
struct WinScene {
  // Builds everything up to the moment before the win. The closing step lets the cash label show
  // the starting cash, which its later count begins from.
  explicit WinScene(const RewardSettings& r, int cash = 0, bool cashLabel = true) {
    engine::World& w = *lw.world;
    w.CreateObject("GameCtrl").AddComponent<GameCtrl>().cash = cash;
    Rewards& rewards = w.CreateObject("Rewards").AddComponent<Rewards>();
    rewards.totalInocents = r.inocents;
    rewards.totalEnemies = r.enemies;
    rewards.moneyPerInocent = r.perInocent;
    rewards.moneyPerEnemy = r.perEnemy;
    rewards.percentToUnlock = r.percent;
    if (cashLabel) {
      engine::SceneObject& label = w.CreateObject("Cash");
      label.AddComponent<engine::Text>();
      label.AddComponent<UICashText>();
    }
    screen = &w.CreateObject("WinScreen");
    // Hidden before the panel is added, so the reveal cannot begin until Show activates the
    // screen.
    screen->SetActive(false);
    panel = &screen->AddComponent<WinPanel>();
    auto part = [&](const char* name) { return &w.CreateObject(name, screen); };
    auto label = [&](const char* name, engine::SceneObject* row) {
      engine::Text& t = w.CreateObject(name, row).AddComponent<engine::Text>();
      // A placeholder, so a text the panel never wrote is not mistaken for a real result.
      t.text = "?";
      return &t;
    };
    panel->win = part("Banner");
    panel->newWorld = part("NewWorld");
    panel->hostages = part("Hostages");
    panel->enemies = part("Enemies");
    panel->next = part("Continue");
    // The unlock button is a child of the new-world part and therefore scales together with it.
    engine::SceneObject* unlock = &w.CreateObject("Unlock", panel->newWorld.get());
    unlock->AddComponent<engine::Image>();
    // Starts off, so a button found on later was switched on by the panel.
    unlock->AddComponent<engine::Button>().interactable = false;
    panel->btnUnlock = unlock;
    panel->iCount = label("Count", panel->hostages.get());
    panel->iMoney = label("Money", panel->hostages.get());
    panel->eCount = label("Count", panel->enemies.get());
    panel->eMoney = label("Money", panel->enemies.get());
    lw.Step();  // the cash label's first frame
  }

  // Runs the screen's first frame before taking the time, so second 0 is the end of that frame and
  // the counts are already written when this returns.
  void Show() {
    screen->SetActive(true);
    lw.Step();
    shownAt = lw.world->time().time;
  }
  // Measured on the world's scaled clock, in seconds since Show.
  double Since() const { return lw.world->time().time - shownAt; }
  engine::Image& Bar() { return *panel->btnUnlock->GetComponent<engine::Image>(); }
  engine::Button& UnlockButton() { return *panel->btnUnlock->GetComponent<engine::Button>(); }
  // Needs a scene built with the cash label, as the lookup result is used unchecked.
  engine::Text& CashLabel() {
    return *lw.world->FindComponent<UICashText>()->gameObject().GetComponent<engine::Text>();
  }

  LevelWorld lw;
  // Both pointers refer to objects inside the world of lw and are valid as long as that world
  // keeps them.
  engine::SceneObject* screen = nullptr;
  WinPanel* panel = nullptr;
  double shownAt = 0;
};

// When each part popped in (started tweening) or was destroyed, in seconds after the screen
// was shown; -1 for never.
struct Timeline {
  // The reveal table fills these by position: banner, new world, hostage row, enemy row, cash,
  // continue, then the two destructions. Changing the order here silently changes the meaning of
  // that table.
  double banner = -1, newWorld = -1, hostages = -1, enemies = -1, cash = -1, next = -1;
  double hostagesGone = -1, enemiesGone = -1;
};

// Samples before each step, so a part already tweening when Show returns is recorded at 0. The
// caller's duration must reach past the last event it expects; later ones stay at -1.
Timeline Record(WinScene& s, double seconds) {
  engine::World& w = *s.lw.world;
  engine::Tweens& tweens = engine::Tweens::Of(w);
  Timeline t;
  // References of its own to the two rows; one that turns empty means its row was destroyed.
  engine::Ref<engine::SceneObject> hostages = s.panel->hostages, enemies = s.panel->enemies;
  // Null in a scene without a cash label, which leaves the cash time at -1.
  engine::SceneObject* cash = w.FindComponent<UICashText>() ? &w.FindComponent<UICashText>()->gameObject() : nullptr;
  // Notes the first sighting and no later one. The check on the reference comes before the tween
  // lookup because a row may be gone by then.
  auto mark = [&](double& at, const engine::Ref<engine::SceneObject>& o) {
    if (at < 0 && o && tweens.IsTweening(*o)) at = s.Since();
  };
  for (int f = 0; f <= static_cast<int>(seconds / kFrame); ++f) {
    mark(t.banner, s.panel->win);
    mark(t.newWorld, s.panel->newWorld);
    mark(t.hostages, hostages);
    mark(t.enemies, enemies);
    mark(t.next, s.panel->next);
    if (t.cash < 0 && cash && tweens.IsTweening(*cash)) t.cash = s.Since();
    if (t.hostagesGone < 0 && !hostages) t.hostagesGone = s.Since();
    if (t.enemiesGone < 0 && !enemies) t.enemiesGone = s.Since();
    s.lw.Step();
  }
  return t;
}

// The row counts and the presence of the cash label are the inputs; want lists the expected times
// in the field order of Timeline.
struct RevealCase {
  const char* name;
  int inocents, enemies;
  bool cashLabel;
  Timeline want;
};

void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }

class Reveal : public ::testing::TestWithParam<RevealCase> {};

TEST_P(Reveal, PartsPopInAtTheirTimes) {
  const RevealCase& c = GetParam();
  RewardSettings r;
  r.inocents = c.inocents;
  r.enemies = c.enemies;
  WinScene s(r, 0, c.cashLabel);
  s.Show();
  const Timeline got = Record(s, 3.5);
  // Waits end on the first frame past them; a destruction shows one frame later.
  const double tol = 1.5 * kFrame;
  // A negative want means the event must not happen at all. Lag adds the extra frame after which a
  // destruction becomes visible.
  auto expectAt = [&](const char* what, double gotAt, double want, double lag = 0) {
    SCOPED_TRACE(what);
    if (want < 0) EXPECT_LT(gotAt, 0);
    else EXPECT_NEAR(gotAt, want + lag, tol);
  };
  expectAt("banner", got.banner, c.want.banner);
  expectAt("next world", got.newWorld, c.want.newWorld);
  expectAt("hostage row", got.hostages, c.want.hostages);
  expectAt("enemy row", got.enemies, c.want.enemies);
  expectAt("cash count", got.cash, c.want.cash);
  expectAt("continue", got.next, c.want.next);
  expectAt("hostage row destroyed", got.hostagesGone, c.want.hostagesGone, kFrame);
  expectAt("enemy row destroyed", got.enemiesGone, c.want.enemiesGone, kFrame);
  // Whatever is shown, the level money reaches the cash at 0.5 s.
  EXPECT_EQ(GameCtrl::Instance->cash, c.inocents * 50 + c.enemies * 400);
}

// Steps are half a second apart and an empty row takes no slot: without hostages the enemy row
// moves from 1.0 to 1.0 less a slot, that is from 1.5 to 1.0. The cash count starts with the last
// part shown and the continue button follows one second later, so "Neither" gives 0.5 and 1.5. An
// empty row is destroyed when its turn would have come. Without a cash label the continue time
// stays the same.
INSTANTIATE_TEST_SUITE_P(
    WinScreen, Reveal,
    ::testing::Values(RevealCase{"HostagesAndEnemies", 2, 3, true, {0, 0.5, 1.0, 1.5, 1.5, 2.5, -1, -1}},
                      RevealCase{"EnemiesOnly", 0, 3, true, {0, 0.5, -1, 1.0, 1.0, 2.0, 0.5, -1}},
                      RevealCase{"OneHostageNoEnemies", 1, 0, true, {0, 0.5, 1.0, -1, 1.0, 2.0, -1, 1.0}},
                      RevealCase{"Neither", 0, 0, true, {0, 0.5, -1, -1, 0.5, 1.5, 0.5, 0.5}},
                      RevealCase{"NoCashLabel", 2, 3, false, {0, 0.5, 1.0, 1.5, -1, 2.5, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sums: 3 x 500 = 1,500 and 5 x 250 = 1,250, which bring the cash from 1250 to 4,000. Counted
// texts have thousands separators, the label at level start has none.
TEST(WinScreen, CountsAndMoneyTextsAndTheFinalPops) {
  RewardSettings r;
  r.inocents = 3;
  r.enemies = 5;
  r.perInocent = 500;
  r.perEnemy = 250;
  WinScene s(r, 1250);
  EXPECT_EQ(s.CashLabel().text, "1250");  // plain at level start
  s.Show();
  EXPECT_EQ(s.panel->iCount->text, "+3");
  EXPECT_EQ(s.panel->eCount->text, "+5");
  EXPECT_EQ(s.panel->win->transform().localScale(), engine::Vec3(0));  // popping from zero
  s.lw.Step(static_cast<int>(4.0 / kFrame));
  EXPECT_EQ(s.panel->iMoney->text, "+1,500");
  EXPECT_EQ(s.panel->eMoney->text, "+1,250");
  EXPECT_EQ(s.CashLabel().text, "4,000");
  EXPECT_EQ(GameCtrl::Instance->cash, 4000);
  // Final sizes differ by part: the banner rests at 0.7 and the continue button at 0.6, the others
  // at 1.
  const std::pair<engine::SceneObject*, float> pops[] = {{s.panel->win.get(), 0.7f},
                                                         {s.panel->newWorld.get(), 1},
                                                         {s.panel->hostages.get(), 1},
                                                         {s.panel->enemies.get(), 1},
                                                         {s.panel->next.get(), 0.6f}};
  for (auto [o, scale] : pops) {
    SCOPED_TRACE(o->name());
    EXPECT_NEAR(o->transform().localScale().x, scale, 1e-4);
    EXPECT_NEAR(o->transform().localScale().z, scale, 1e-4);
  }
  // Nothing is stored until the player continues.
  EXPECT_FALSE(s.lw.store->HasKey("cash"));
}

// Each part springs into place: it shoots past its size early in its one-second pop, swings
// back under it and settles, the way an elastic ease out moves; a straight or merely
// overshooting grow does not.
TEST(WinScreen, EachPartPopsInWithAnElasticSpring) {
  WinScene s(RewardSettings{});
  s.Show();
  struct Pop {
    engine::SceneObject* part;
    float size;
    double start = -1;   // when it began to grow
    float peak = 0;      // largest scale seen
    double peakAt = -1;  // seconds into its pop
    bool underAfterPeak = false;
    int crossings = 0;  // times its scale passed its size
    bool above = false;
  };
  Pop pops[] = {{s.panel->win.get(), 0.7f},
                {s.panel->newWorld.get(), 1},
                {s.panel->hostages.get(), 1},
                {s.panel->enemies.get(), 1},
                {s.panel->next.get(), 0.6f}};
  for (int f = 0; f < static_cast<int>(4.0 / kFrame); ++f) {
    for (Pop& p : pops) {
      const float scale = p.part->transform().localScale().x;
      // Parts start at different moments, so each pop is timed from the first frame in which its
      // own scale is above zero.
      if (p.start < 0 && scale > 0) p.start = s.Since();
      if (p.start < 0) continue;
      if (scale > p.peak) {
        p.peak = scale;
        p.peakAt = s.Since() - p.start;
      }
      if (p.peakAt >= 0 && scale < p.size * 0.95f) p.underAfterPeak = true;
      // Counts changes of side in both directions. Over, back under and over again makes 3, while
      // a single overshoot that settles makes 2. Resting exactly on the size counts as not above.
      if ((scale > p.size) != p.above) {
        p.above = scale > p.size;
        ++p.crossings;
      }
    }
    s.lw.Step();
  }
  for (const Pop& p : pops) {
    SCOPED_TRACE(p.part->name());
    ASSERT_GE(p.start, 0) << "never popped";
    // For the banner this means a peak above 0.84, for the continue button above 0.72.
    EXPECT_GT(p.peak, p.size * 1.2f) << "does not spring past its size";
    EXPECT_LT(p.peakAt, 0.25) << "the spring comes at the start of the pop";
    EXPECT_TRUE(p.underAfterPeak) << "does not swing back under its size";
    EXPECT_GE(p.crossings, 3) << "no spring: over, back under and over again";
    EXPECT_NEAR(p.part->transform().localScale().x, p.size, 1e-4) << "settles on its size";
  }
}

TEST(WinScreen, MoneyTextsCountUpLinearlyOverHalfASecond) {
  RewardSettings r;  // 2 x 50 hostage money from 1.0 s
  WinScene s(r);
  s.Show();
  // Stopping half a frame early keeps rounding in the summed frame times from costing an extra
  // frame.
  s.lw.StepUntil([&] { return s.Since() >= 1.25 - kFrame / 2; });
  const std::string mid = s.panel->iMoney->text;
  ASSERT_EQ(mid.front(), '+');
  EXPECT_NEAR(std::stoi(mid.substr(1)), 50, 4);
  s.lw.StepUntil([&] { return s.Since() >= 1.6; });
  EXPECT_EQ(s.panel->iMoney->text, "+100");
}

// The cash starts 9 below the largest int and gains 60 + 50 = 110. Nine of these reach the
// maximum, one more wraps to the minimum, and the remaining 100 count up from there.
TEST(WinScreen, LevelMoneyWrapsAroundTheCashLikeThirtyTwoBitArithmetic) {
  RewardSettings r;
  r.inocents = 1;
  r.enemies = 1;
  r.perInocent = 60;
  r.perEnemy = 50;
  WinScene s(r, std::numeric_limits<int>::max() - 9);
  s.Show();
  s.lw.Step(static_cast<int>(1.0 / kFrame));
  EXPECT_EQ(GameCtrl::Instance->cash, std::numeric_limits<int>::min() + 100);
}

// The label counts from the 1000 it showed at first, not from the 5000 held when the screen opens,
// and ends at 5000 + 1300 = 6,300.
TEST(WinScreen, CashLabelCountsFromWhatItShowedAtLevelStart) {
  RewardSettings r;  // level money 2 x 50 + 3 x 400 = 1300
  WinScene s(r, 1000);
  EXPECT_EQ(s.CashLabel().text, "1000");
  GameCtrl::Instance->cash = 5000;  // changed during the level
  s.Show();
  s.lw.StepUntil([&] { return engine::Tweens::Of(*s.lw.world).IsTweening(s.CashLabel().gameObject()); });
  // The tween has just started; one more frame lets it write its first counted value.
  s.lw.Step();
  const std::string first = s.CashLabel().text;
  int value = 0;
  for (char ch : first)
    if (ch != ',') value = value * 10 + (ch - '0');
  EXPECT_GE(value, 1000);
  // The bound is 3650, well under 5000, so a count that began at the current cash would fail.
  EXPECT_LT(value, 1000 + (6300 - 1000) / 2) << first;  // near the start of the count, not at 5000
  s.lw.Step(static_cast<int>(1.0 / kFrame));
  EXPECT_EQ(s.CashLabel().text, "6,300");
  EXPECT_EQ(s.lw.world->FindComponent<UICashText>()->shownAtStart(), 1000);
}

// Input is the stored share still locked, the percentage this win takes off and the button's
// initial state. The expected store value may be negative, while the bar's fill does not go below
// 0.
struct UnlockCase {
  const char* name;
  float stored;  // < -1: no entry
  float percent;
  bool buttonAuthoredOn;
  float wantStored;
  bool wantButton;
  float wantBarAtStart;
  float wantBarAfter4s;  // 4 s of draining (from 0.5 s to 4.5 s)
};

void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class UnlockBar : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockBar, IsLoweredAtOnceAndDrainsAtAPaceOfFivePercentPerSecond) {
  const UnlockCase& c = GetParam();
  RewardSettings r;
  r.percent = c.percent;
  WinScene s(r);
  // The case with -2 skips this write, so the panel meets a store without the entry.
  if (c.stored > -1) s.lw.store->SetFloat("chinaUnlock", c.stored);
  s.UnlockButton().interactable = c.buttonAuthoredOn;
  s.Show();
  // The default of 99 matches no case, so an entry that was never written fails the comparison.
  EXPECT_FLOAT_EQ(s.lw.store->GetFloat("chinaUnlock", 99), c.wantStored);
  EXPECT_EQ(s.UnlockButton().interactable, c.wantButton);
  EXPECT_NEAR(s.Bar().fillAmount(), c.wantBarAtStart, 1e-6);
  // The store is lowered at once, but the bar holds its old level until the new-world part appears
  // at 0.5 s.
  s.lw.StepUntil([&] { return s.Since() >= 0.5 - kFrame / 2; });
  EXPECT_NEAR(s.Bar().fillAmount(), c.wantBarAtStart, 0.002);  // nothing drains before the reveal
  s.lw.StepUntil([&] { return s.Since() >= 4.5 - kFrame / 2; });
  EXPECT_NEAR(s.Bar().fillAmount(), c.wantBarAfter4s, 0.005);
  // The drain stops within one frame's step past the stored value.
  s.lw.Step(static_cast<int>(30 / kFrame));
  // After 30 more seconds the slowest drain, 0.5 at 0.05 per second, is long over. The shown value
  // may pass the target by at most one frame's share.
  EXPECT_GE(s.panel->shownUnlock(), c.wantStored - 0.05f * kFrame - 1e-6);
  EXPECT_LE(s.panel->shownUnlock(), c.wantStored + 1e-6);
}

// The new value is stored minus percent: 0.1 - 0.25 = -0.15, and a missing entry counts as 0. At 0
// or below the button is switched on; above 0 it keeps the state it had. Four seconds drain 0.2,
// so 1 becomes 0.8 and 0.5 becomes 0.3, while 0.1 would go to -0.1 and shows as 0.
INSTANTIATE_TEST_SUITE_P(
    WinScreen, UnlockBar,
    ::testing::Values(UnlockCase{"LastStepGoesNegative", 0.1f, 0.25f, false, -0.15f, true, 0.1f, 0},
                      UnlockCase{"FirstWinWithoutTheEntry", -2, 0.25f, false, -0.25f, true, 0, 0},
                      UnlockCase{"StillLocked", 1, 0.25f, false, 0.75f, false, 1, 0.8f},
                      UnlockCase{"StillLockedKeepsTheAuthoredState", 1, 0.25f, true, 0.75f, true, 1, 0.8f},
                      UnlockCase{"ExactlyZeroUnlocks", 0.5f, 0.5f, false, 0, true, 0.5f, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {
// A part missing from the reveal ends it there: what came before stays done, nothing after runs.
TEST(WinScreen, AMissingEnemyCountEndsTheRevealAfterTheHostageCount) {
  RewardSettings r;
  WinScene s(r, 700);
  // Empties the panel's reference; the text object itself stays in the scene.
  s.panel->eCount = {};
  s.Show();
  EXPECT_EQ(s.panel->iCount->text, "+2");
  s.lw.Step(static_cast<int>(3.0 / kFrame));
  // The parts are at scale zero when the reveal ends and stay there, as no pop is ever started.
  EXPECT_EQ(s.panel->win->transform().localScale(), engine::Vec3(0));
  EXPECT_EQ(s.panel->next->transform().localScale(), engine::Vec3(0));
  // The level money is added later in the reveal, so the cash keeps its starting value.
  EXPECT_EQ(GameCtrl::Instance->cash, 700);
}
}  // namespace

namespace {

// The fanfare on the same screen: confetti once the banner has landed, a coin flight per money
// row while the cash counts, every piece gone again, and the reveal's times untouched.
struct FanfareCase {
  const char* name;
  int inocents, enemies;
  int rowsPaid;       // money rows that send coins
  double coinsStart;  // the cash count
};
void PrintTo(const FanfareCase& c, std::ostream* os) { *os << c.name; }
class Fanfare : public ::testing::TestWithParam<FanfareCase> {};

// Watches the confetti and coin counters frame by frame for four seconds, long enough for the
// pieces to have come and gone, then checks that nothing is left.
TEST_P(Fanfare, ConfettiWhenTheBannerLandsAndCoinsWhileTheCashCounts) {
  const FanfareCase& c = GetParam();
  RewardSettings r;
  r.inocents = c.inocents;
  r.enemies = c.enemies;
  WinScene s(r);
  engine::Sprite coin;
  // Added while the screen is still hidden, so the coin picture is set before the fanfare begins.
  WinFanfare& fanfare = s.screen->AddComponent<WinFanfare>();
  fanfare.coin = engine::Ref<engine::Sprite>(&coin);
  s.Show();
  double burstAt = -1, coinsAt = -1;
  int mostCoins = 0;
  for (int f = 0; f <= static_cast<int>(4.0 / kFrame); ++f) {
    if (burstAt < 0 && fanfare.confettiShown() > 0) {
      burstAt = s.Since();
      // Checked in the very frame the confetti appears: the banner must have reached the landed
      // share of its final scale, and the whole burst must come at once.
      EXPECT_GE(s.panel->win->transform().localScale().x, WinPanel::kBannerScale * WinFanfare::kLanded);
      EXPECT_EQ(fanfare.confettiShown(), fanfare.confettiPieces);
    }
    if (coinsAt < 0 && fanfare.coinsSent()) coinsAt = s.Since();
    // Keeps the largest number in the air. Comparing it with rows times coins per row shows that
    // the coins of both rows fly together.
    mostCoins = std::max(mostCoins, fanfare.coinsFlying());
    s.lw.Step();
  }
  // The elastic pop reaches its scale well inside its second.
  EXPECT_GT(burstAt, 0);
  EXPECT_LT(burstAt, WinPanel::kPopSeconds * 0.5);
  // Holds for "Neither" too: the sending is marked at 0.5 s although no row pays and no coin
  // flies.
  EXPECT_NEAR(coinsAt, c.coinsStart, 1.5 * kFrame);
  EXPECT_EQ(mostCoins, c.rowsPaid * fanfare.coinsPerRow);
  EXPECT_EQ(fanfare.confettiShown(), 0) << "confetti left on the screen";
  EXPECT_EQ(fanfare.coinsFlying(), 0) << "coins left on the screen";
  // Counts the scene objects themselves, so pieces that were merely dropped from the fanfare's
  // counters would still be found.
  int pieces = 0;
  for (const engine::Transform* child : s.screen->transform().children())
    pieces += child->gameObject().name() == "Confetti" || child->gameObject().name() == "Coin";
  EXPECT_EQ(pieces, 0);
  EXPECT_EQ(GameCtrl::Instance->cash, c.inocents * 50 + c.enemies * 400);
}

// The start times match the cash column of the reveal table for the same row counts.
INSTANTIATE_TEST_SUITE_P(WinScreen, Fanfare,
                         ::testing::Values(FanfareCase{"BothRows", 2, 3, 2, 1.5},
                                           FanfareCase{"EnemiesOnly", 0, 3, 1, 1.0},
                                           FanfareCase{"Neither", 0, 0, 0, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Repeats the reveal with both rows and the default settings; the expected times are those of the
// "HostagesAndEnemies" case, which runs without a fanfare.
TEST(WinScreen, TheFanfareLeavesTheRevealTimesAsTheyAre) {
  WinScene s(RewardSettings{});
  engine::Sprite coin;
  s.screen->AddComponent<WinFanfare>().coin = engine::Ref<engine::Sprite>(&coin);
  s.Show();
  const Timeline got = Record(s, 3.5);
  const double tol = 1.5 * kFrame;
  EXPECT_NEAR(got.banner, 0, tol);
  EXPECT_NEAR(got.newWorld, 0.5, tol);
  EXPECT_NEAR(got.hostages, 1.0, tol);
  EXPECT_NEAR(got.enemies, 1.5, tol);
  EXPECT_NEAR(got.cash, 1.5, tol);
  EXPECT_NEAR(got.next, 2.5, tol);
}

}  // namespace
