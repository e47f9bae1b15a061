// How hits feel through the level director: the hit-stop's dip and what wins over it, the flash
// on a struck figure, and the hero's slow death before the lose screen.
#include "game/characters/EnemyController.h"
#include "game/core/FeelSettings.h"
#include "game/core/HitFlash.h"
#include "tests/game/level/LevelTestBase.h"

using namespace leveltest;

namespace {

class HitFeelTest : public LevelTest {
 protected:
  void SetUp() override {
    kit.ThreeStops();
    Load();
    feel.hitStopScale = 0;
    feel.hitStopFrames = 4;
    feel.flashFrames = 6;
    feel.deathScale = 0.25f;
    feel.deathSeconds = 1;
    g->feel = engine::Ref<FeelSettings>(&feel);
    enemy = &lw.world->CreateObject("Guard");
    enemy->SetTag("Enemy");
    enemy->AddComponent<EnemyController>();
    lw.Step();
  }
  // The time scale at the end of each of the next `frames` frames.
  std::vector<float> Scales(int frames) {
    std::vector<float> out;
    for (int f = 0; f < frames; ++f) {
      lw.Step();
      out.push_back(Scale());
    }
    return out;
  }

  FeelSettings feel;
  engine::SceneObject* enemy = nullptr;
};

TEST_F(HitFeelTest, AKillHoldsTheDipForItsFramesThenGivesBackTheScaleItFound) {
  struct Case {
    float scale;
    int frames;
    float found;  // where the director's last ramp up ended
  };
  for (const Case c : {Case{0, 4, 1.04f}, Case{0.25f, 4, 1.0f}, Case{0.5f, 2, 1.03f}}) {
    SCOPED_TRACE(c.scale);
    feel.hitStopScale = c.scale;
    feel.hitStopFrames = c.frames;
    Scale() = c.found;
    g->Hit(*enemy, "Power");
    EXPECT_EQ(Scale(), c.found * c.scale);
    std::vector<float> want(static_cast<size_t>(c.frames - 1), c.found * c.scale);
    want.push_back(c.found);
    want.push_back(c.found);
    EXPECT_EQ(Scales(c.frames + 1), want);
  }
}

TEST_F(HitFeelTest, NoDipInsideAStopItsRampOrAfterTheHerosDeath) {
  // A stop is open: its slow time is the director's.
  g->ActiveTimeStop();
  lw.Step(30);
  const float slowed = Scale();
  ASSERT_LT(slowed, 1.0f);
  g->Hit(*enemy, "Power");
  EXPECT_EQ(Scale(), slowed);
  // Its ramp back up is under way.
  g->Options(1);
  lw.Step();
  ASSERT_LT(Scale(), 1.0f);
  const float ramping = Scale();
  g->Hit(*enemy, "Power");
  EXPECT_EQ(Scale(), ramping);
  // The hero is dead.
  lw.StepUntil([&] { return Scale() >= 1; });
  const float full = Scale();
  Fake().heroDead = true;
  feel.deathSeconds = 0;
  g->Hit(*enemy, "Power");
  EXPECT_EQ(Scale(), full);
  // Nor for a figure that is no enemy.
  Fake().heroDead = false;
  engine::SceneObject& hostage = lw.world->CreateObject("Hostage");
  g->Hit(hostage, "Bullet");
  EXPECT_EQ(Scale(), full);
}

TEST_F(HitFeelTest, AnyOtherWriteOfTheScaleWinsOverTheDip) {
  feel.hitStopScale = 0.25f;
  // A stop opening: its ramp starts from full speed as it would without the dip.
  Scale() = 1.04f;
  g->Hit(*enemy, "Power");
  g->ActiveTimeStop();
  EXPECT_EQ(Scale(), 1.04f);
  g->Options(1);
  lw.StepUntil([&] { return Scale() >= 1; });
  // A pause, or the hero's death setting full speed: kept when the dip's frames are over.
  for (const float other : {0.0f, 1.0f}) {
    SCOPED_TRACE(other);
    g->Hit(*enemy, "Power");
    lw.Step();
    Scale() = other;
    for (float s : Scales(feel.hitStopFrames + 2)) EXPECT_EQ(s, other);
    Scale() = 1;
  }
  // A pause while time stands still for a kill: the pause holds past the dip's frames.
  feel.hitStopScale = 0;
  g->Hit(*enemy, "Power");
  ASSERT_EQ(Scale(), 0.0f);
  g->Pause();
  for (float s : Scales(feel.hitStopFrames + 2)) EXPECT_EQ(s, 0.0f);
}

TEST_F(HitFeelTest, AStruckEnemyFlashesForItsFramesAndADirectorWithoutFeelLeavesItAlone) {
  g->Hit(*enemy, "Power");
  const HitFlash* flash = enemy->GetComponent<HitFlash>();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->color, feel.victimFlash);
  int lit = 0;
  for (int f = 0; f < 20; ++f) {
    lw.Step();
    lit += flash->lit() ? 1 : 0;
  }
  EXPECT_EQ(lit, feel.flashFrames - 1);  // the frame of the hit is the first of them
  g->feel = nullptr;
  engine::SceneObject& other = lw.world->CreateObject("Guard 2");
  other.AddComponent<EnemyController>();
  Scale() = 1;
  g->Hit(other, "Power");
  EXPECT_EQ(other.GetComponent<HitFlash>(), nullptr);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(HitFeelTest, TheHerosDeathPlaysSlowlyForItsRealSecondsBeforeTheLoseScreen) {
  Scale() = 1;
  Fake().heroDead = true;
  const int frames = lw.StepUntil([&] { return g->lose->activeSelf(); });
  EXPECT_NEAR(frames, 60 * feel.deathSeconds, 1);
  EXPECT_EQ(Scale(), 1.0f);  // given back for the lose screen and the restart
  EXPECT_EQ(Fake().levelFails, 1);
  // In the moment itself time ran at the set scale.
  lw.Reset();
  Load();
  g->feel = engine::Ref<FeelSettings>(&feel);
  Fake().heroDead = true;
  lw.Step(10);
  EXPECT_FALSE(g->lose->activeSelf());
  EXPECT_EQ(Scale(), feel.deathScale);
  EXPECT_EQ(Fake().levelFails, 0);
}

}  // namespace
