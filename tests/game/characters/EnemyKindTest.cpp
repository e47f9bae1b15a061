// An enemy whose kind is not one of the four (set from code, never loadable from content) is
// read as a kind that never attacks, rather than past the end of the kinds.
#include <gtest/gtest.h>

#include "tests/game/characters/EnemyRig.h"

using namespace engine;
using enemytest::EnemyRig;

TEST(EnemyKind, AKindOutsideTheEnumerationHoldsItsFireAndWarnsLikeACaptor) {
  EnemyRig rig;
  EnemyController& odd = rig.Enemy("Odd", {0, 0, 10}, static_cast<EnemyType>(7));
  odd.hulkAttacker = true;
  rig.Begin();
  const Vec3 start = odd.transform().position();
  rig.director->enemyAttack = true;
  rig.director->enemyWarning = true;
  rig.StepSeconds(0.5);
  EXPECT_EQ(rig.Spawned(rig.bulletTemplate), 0);
  EXPECT_EQ(odd.transform().position(), start) << "no charge";
  EXPECT_FALSE(odd.once);
  const auto bubbles = rig.Bubbles();
  ASSERT_EQ(bubbles.size(), 1u);
  EXPECT_EQ(bubbles[0]->transform().position(), Vec3(0, 2.5f, 10));
}
