// The power table's rows are ones the spawn path can play: a row that names a spawn it could
// never make, or a queue rule without a queue aim, fails here rather than in a level.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/hero/PowerInstancer.h"
#include "game/hero/PowerTable.h"
#include "tests/support/GameRegistry.h"

namespace {

TEST(PowerTable, EachRowIsOneRegisteredOperationOfTheModel) {
  const engine::TypeInfo* type = testsupport::GameRegistry().Find<PowerInstancer>();
  ASSERT_NE(type, nullptr);
  std::set<std::string_view> seen;
  for (const PowerRow& row : PowerTable()) {
    EXPECT_TRUE(seen.insert(row.operation).second) << row.operation << " has two rows";
    const engine::OpInfo* op = type->FindOp(row.operation);
    ASSERT_NE(op, nullptr) << row.operation;
    EXPECT_EQ(op->arg, engine::ArgKind::None) << row.operation << " takes nothing, as animation events call it";
    EXPECT_EQ(FindPowerRow(row.operation), &row);
  }
  EXPECT_EQ(type->ops.size(), seen.size()) << "every operation of the model is a row of the table";
  EXPECT_EQ(FindPowerRow("NoSuchPower"), nullptr);
}

TEST(PowerTable, SpawnRowsCanSpawnAndOnlySpawnRowsHaveSpawnRules) {
  for (const PowerRow& row : PowerTable()) {
    SCOPED_TRACE(std::string(row.operation));
    EXPECT_FALSE(row.model == nullptr && row.hero == nullptr && row.spawns == nullptr) << "a row that does nothing";
    if (!row.spawns) {
      // The spawn rules of a row without a spawn would never be read.
      EXPECT_EQ(row.at, SpawnPoint::None);
      EXPECT_EQ(row.aim, AimRule::None);
      EXPECT_EQ(row.queue, QueueRule::None);
      EXPECT_FALSE(row.haptic || row.marker || row.launch || !row.logName.empty());
      continue;
    }
    EXPECT_EQ(row.hero, nullptr) << "a hero step replaces the spawn";
    EXPECT_NE(row.at, SpawnPoint::None) << "nothing is made without a spawn point";
    EXPECT_FALSE(row.logName.empty()) << "the run log names every spawned power";
    const bool queueAim = row.aim == AimRule::FrontOfQueue || row.aim == AimRule::FirstActive;
    if (row.queue == QueueRule::ConsumeFront || row.queue == QueueRule::EraseFound) {
      EXPECT_TRUE(queueAim) << "it takes the entry it is aimed at";
    }
    if (row.queue == QueueRule::DropN) {
      EXPECT_EQ(row.aim, AimRule::None) << "the dropped entries are no target";
    }
    if (row.marker) {
      EXPECT_NE(row.aim, AimRule::None) << "the marker goes on the target";
    }
  }
}

}  // namespace
