// What the window shows of a hit: the flash washed over a struck figure while it lasts, and the
// clock over a character whose death counts down.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/view/Characters.h"
#include "game/core/DeathTimer.h"
#include "game/core/HitFlash.h"
#include "game/view/HitMarks.h"
#include "tests/support/GameRegistry.h"

namespace {

TEST(HitMarks, AFlashTintsTheModelUnderItsRootOnlyWhileFramesAreLeft) {
  engine::World world(testsupport::GameRegistry());
  engine::SceneObject& root = world.CreateObject("Guard");
  engine::SceneObject& model = world.CreateObject("model", &root);
  EXPECT_EQ(HitTint(model).a, 0);
  HitFlash::On(root, {1, 0.2f, 0.1f, 1}, 2);
  const engine::Color lit = HitTint(model);
  EXPECT_GT(lit.a, 0.5f);
  EXPECT_EQ(lit.r, 1);
  EXPECT_EQ(lit.g, 0.2f);
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_EQ(HitTint(model).a, 0);
}

TEST(HitMarks, TheDeathClockShowsWhileItTicksAndSweepsWithTheSecondsLeft) {
  engine::World world(testsupport::GameRegistry());
  engine::SceneObject& root = world.CreateObject("Hero");
  engine::SceneObject& model = world.CreateObject("model", &root);
  engine::CharacterView c;
  c.model = &model;
  const engine::FigureAnchors at;
  engine::Parts solid, glow;
  PaintDeathTimer(c, at, 0, solid, glow);
  EXPECT_TRUE(glow.empty());
  DeathTimer::On(root, 2);
  PaintDeathTimer(c, at, 0, solid, glow);
  ASSERT_FALSE(glow.empty());
  const glm::mat4 handAtStart = glow.back().model;
  for (int f = 0; f < 30; ++f) world.Step(1.0f / 60);
  glow.clear();
  PaintDeathTimer(c, at, 0, solid, glow);
  ASSERT_FALSE(glow.empty());
  EXPECT_NE(glow.back().model, handAtStart);  // the hand has moved on
  c.ragdoll = true;                           // fallen: the clock is gone with the death
  glow.clear();
  PaintDeathTimer(c, at, 0, solid, glow);
  EXPECT_TRUE(glow.empty());
  EXPECT_TRUE(solid.empty());
}

}  // namespace
