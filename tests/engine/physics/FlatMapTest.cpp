/*
 * Checks FlatMap's lookups, inserts, erases and size, first against std::unordered_map under a
 * long random run, then by hand with pointer keys on a map that starts and ends empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/physics/FlatMap.h"

using engine::physics_detail::FlatMap;

// Inserts, lookups and erases in random order against a reference map. Few distinct keys and
// long runs of erases make probe runs collide, wrap round the table and shift back often.
TEST(FlatMap, AgreesWithAReferenceMapThroughGrowthAndErases) {
  struct Case {
    const char* name;
    uint64_t keys;
    int eraseOneIn;
  };
  for (const Case c : {Case{"crowded", 40, 2}, Case{"growing", 5000, 4}, Case{"mostly erased", 300, 1}}) {
    SCOPED_TRACE(c.name);
    FlatMap<uint64_t, int> map;
    std::unordered_map<uint64_t, int> ref;
    // A fixed seed repeats the same sequence of operations on every run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 40000; ++i) {
      const uint64_t key = 1 + random() % c.keys;
      // The remainder is taken by eraseOneIn + 1, so 1 erases on half of the turns, 2 on a third
      // and 4 on a fifth.
      if (random() % (c.eraseOneIn + 1) == 0) {
        EXPECT_EQ(map.Erase(key), ref.erase(key) == 1);
      } else {
        // Adding to a key not yet present relies on its value starting at zero, as in the
        // reference map.
        map[key] += i;
        ref[key] += i;
      }
      const uint64_t probe = 1 + random() % c.keys;
      const int* found = map.Find(probe);
      const auto it = ref.find(probe);
      ASSERT_EQ(found != nullptr, it != ref.end()) << "key " << probe << " after " << i << " operations";
      if (found) {
        ASSERT_EQ(*found, it->second);
      }
    }
    // Equal sizes rule out leftover keys, which the loop over the reference alone would not
    // notice.
    EXPECT_EQ(map.size(), ref.size());
    for (const auto& [key, value] : ref) {
      ASSERT_NE(map.Find(key), nullptr);
      EXPECT_EQ(*map.Find(key), value);
    }
  }
}

TEST(FlatMap, PointerKeysAndAnEmptyMap) {
  FlatMap<const int*, uint64_t> map;
  int slots[3] = {};
  EXPECT_EQ(map.Find(&slots[0]), nullptr);
  EXPECT_FALSE(map.Erase(&slots[0]));
  map[&slots[1]] = 9;
  EXPECT_EQ(map.Find(&slots[0]), nullptr);
  ASSERT_NE(map.Find(&slots[1]), nullptr);
  EXPECT_EQ(*map.Find(&slots[1]), 9u);
  EXPECT_TRUE(map.Erase(&slots[1]));
  EXPECT_EQ(map.Find(&slots[1]), nullptr);
  EXPECT_EQ(map.size(), 0u);
}
