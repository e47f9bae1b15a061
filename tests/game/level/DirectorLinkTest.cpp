// The entries through which the hero, the characters, the props and the powers read the level
// director's flags and change them.
#include "game/core/LevelLinks.h"
#include "tests/game/level/LevelTestBase.h"

using namespace leveltest;

namespace {

// Checks that the entries of Links().director read and change the Gameplay object of the loaded
// level. Tests set or read the director's fields directly through g and compare them with what the
// link does. The scene builder assigns g during Load, so Load must come before any use of the
// flags. The last test moves to the empty scene 0 to see how the same entries behave without a
// director.
class DirectorLinkTest : public LevelTest {
 protected:
  // Sets the six flags that LevelFlag can name. inocentDead is not among them, so a test that
  // needs it cleared does that itself.
  void AllFlags(bool on) {
    for (bool Gameplay::*f : {&Gameplay::startGame, &Gameplay::stopGame, &Gameplay::winGame, &Gameplay::enemyAttack,
                              &Gameplay::enemyWarning, &Gameplay::propAttack})
      g->*f = on;
  }
  const DirectorLink& link() { return Links().director; }
};

TEST_F(DirectorLinkTest, EachFlagReadsItsOwnFieldOfTheLiveDirector) {
  Load();
  ASSERT_TRUE(Links().DirectorAlive());
  struct Case {
    LevelFlag flag;
    bool Gameplay::*field;
  };
  const Case cases[] = {
      {LevelFlag::startGame, &Gameplay::startGame},       {LevelFlag::stopGame, &Gameplay::stopGame},
      {LevelFlag::winGame, &Gameplay::winGame},           {LevelFlag::enemyAttack, &Gameplay::enemyAttack},
      {LevelFlag::enemyWarning, &Gameplay::enemyWarning}, {LevelFlag::propAttack, &Gameplay::propAttack}};
  for (const Case& c : cases) {
    // Six flags, two values and six reads for each make 72 comparisons.
    for (bool on : {true, false}) {
      // Only this field differs from the others, so a read of the wrong field shows.
      AllFlags(!on);
      g->*c.field = on;
      for (const Case& other : cases)
        EXPECT_EQ(link().flag(other.flag), other.flag == c.flag ? on : !on)
            << "set " << static_cast<int>(c.flag) << " to " << on << ", read " << static_cast<int>(other.flag);
    }
  }
}

TEST_F(DirectorLinkTest, WritesReachTheDirectorThroughItsOperations) {
  Load();
  struct Case {
    const char* what;
    // A pointer to a member that is itself a function pointer: the call first picks the entry from
    // the link, then calls it.
    void (*DirectorLink::*entry)();
    bool Gameplay::*field;
    bool after;
  };
  const Case cases[] = {{"enemyAttack", &DirectorLink::enemyAttack, &Gameplay::enemyAttack, true},
                        {"endEnemyAttack", &DirectorLink::endEnemyAttack, &Gameplay::enemyAttack, false},
                        {"enemyWarning", &DirectorLink::enemyWarning, &Gameplay::enemyWarning, true},
                        {"inocentDead", &DirectorLink::inocentDead, &Gameplay::inocentDead, true},
                        {"stopGame", &DirectorLink::stopGame, &Gameplay::stopGame, true}};
  for (const Case& c : cases) {
    // Starts from the opposite value, so an entry that does nothing fails: endEnemyAttack begins
    // at true and must leave false.
    g->*c.field = !c.after;
    (link().*c.entry)();
    EXPECT_EQ(g->*c.field, c.after) << c.what;
  }
  // Each write touches its own flag only.
  AllFlags(false);
  g->inocentDead = false;
  link().enemyWarning();
  EXPECT_FALSE(g->enemyAttack || g->stopGame || g->inocentDead);
}

TEST_F(DirectorLinkTest, FindsTheLevelsRecordByAssetNameAndTellsTheLevel) {
  kit.ThreeStops();
  // Differs from the kit's default of 2, so an id that does not come from this level shows.
  kit.options.idLevel = 999;
  Load();
  ASSERT_GE(kit.records.size(), 2u);
  // Not the first record, so a lookup that returns the first one whatever the name would fail.
  const Eventos& second = *kit.records[1];
  EXPECT_EQ(link().record(second.assetName).get(), &second);
  EXPECT_FALSE(link().record("test/no such record"));
  EXPECT_EQ(link().idLevel(), 999);
}

TEST_F(DirectorLinkTest, WithTheDirectorGoneReadsAreFalseAndWritesAreSkipped) {
  kit.ThreeStops();
  Load();
  // With every flag true beforehand, the false reads below cannot be values left over from the
  // director.
  AllFlags(true);
  // Scene 0 has no builder, so no new director appears. From here g points to a destroyed object
  // and must not be used.
  ASSERT_TRUE(lw.world->LoadSceneNow(0).empty());
  lw.Step();
  ASSERT_FALSE(Gameplay::i);
  EXPECT_FALSE(Links().DirectorAlive());
  for (LevelFlag f : {LevelFlag::startGame, LevelFlag::stopGame, LevelFlag::winGame, LevelFlag::enemyAttack,
                      LevelFlag::enemyWarning, LevelFlag::propAttack})
    EXPECT_FALSE(link().flag(f));
  EXPECT_EQ(link().idLevel(), 0);
  // The records belong to the kit, not to the world, so the name can still be read after the level
  // is gone.
  EXPECT_FALSE(link().record(kit.records.front()->assetName));
  // Nothing is there to receive them: they must not reach a dead director.
  link().enemyAttack();
  link().stopGame();
  link().activeTimeStop();
  link().win();
}

}  // namespace
