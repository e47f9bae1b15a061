/*
 * Checks SortByRank on lists of (rank, item pointer) pairs: ranks must come out ascending, and
 * each pointer must stay beside its own rank. One parameterized test compares the result with
 * std::sort on random ranks. The other sorts a fully reversed list, then sorts the result again
 * with the same scratch list.
 */
#include "engine/physics/RankSort.h"

#include <gtest/gtest.h>

#include <random>

namespace engine::physics_detail {
namespace {

struct Item {
  uint64_t rank;
};

struct Case {
  const char* name;
  size_t count;
  uint64_t spread;  // ranks drawn below this
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SortByRankTest : public ::testing::TestWithParam<Case> {};

// Random ranks, unique as record ranks are, in every size class the sort treats apart: short
// lists, one digit, several digits, and ranks past 32 bits.
TEST_P(SortByRankTest, GivesRankOrderWithEveryItemOnce) {
  const Case& c = GetParam();
  // The fixed seed gives the same ranks on every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::vector<Item> items(c.count);
  std::vector<uint64_t> ranks;
  // Duplicates are drawn again, so this loop ends only if spread is at least count; 1500 ranks
  // below 2000 still leave room.
  while (ranks.size() < c.count) {
    const uint64_t r = random() % c.spread;
    if (std::find(ranks.begin(), ranks.end(), r) == ranks.end()) ranks.push_back(r);
  }
  std::vector<std::pair<uint64_t, Item*>> list, scratch;
  for (size_t i = 0; i < c.count; ++i) {
    items[i].rank = ranks[i];
    list.emplace_back(ranks[i], &items[i]);
  }
  SortByRank(list, scratch);
  ASSERT_EQ(list.size(), c.count);
  std::sort(ranks.begin(), ranks.end());
  for (size_t i = 0; i < c.count; ++i) {
    EXPECT_EQ(list[i].first, ranks[i]) << "at " << i;
    EXPECT_EQ(list[i].second->rank, list[i].first) << "item parted from its rank at " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, SortByRankTest,
                         ::testing::Values(Case{"Short", 40, 1000}, Case{"OneDigit", 1500, 2000},
                                           Case{"ThreeDigits", 3000, 5'000'000},
                                           Case{"Past32Bits", 2000, uint64_t{1} << 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SortByRank, ReversedAndSortedListsComeOutInOrder) {
  std::vector<Item> items(5000);
  std::vector<std::pair<uint64_t, Item*>> list, scratch;
  for (size_t i = 0; i < items.size(); ++i) list.emplace_back(items.size() - i, &items[i]);
  SortByRank(list, scratch);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].first, i + 1);
    // Item k was given rank 5000 - k, so rank 1 belongs to the last item, index 4999.
    EXPECT_EQ(list[i].second, &items[items.size() - 1 - i]);
  }
  const auto before = list;
  SortByRank(list, scratch);
  EXPECT_EQ(list, before);
}

}  // namespace
}  // namespace engine::physics_detail
