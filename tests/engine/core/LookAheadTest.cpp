// The look-ahead walk: every item visited once, in order, each stage handed the item its distance
// ahead before the walk gets there, and nothing read outside the list as it stands at that moment
// (walks run over lists their visits grow, and over one a visit may empty).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/LookAhead.h"

using namespace engine;

namespace {

// A list that fails the test on any read past its end.
struct Checked {
  std::vector<int> values;
  size_t size() const { return values.size(); }
  const int& operator[](size_t i) const {
    static const int outside = -1;
    if (i < values.size()) return values[i];
    ADD_FAILURE() << "read item " << i << " of " << values.size();
    return outside;
  }
};

// What a walk visited and what each of its two stages fetched, in order.
struct Trace {
  std::vector<int> visited;
  std::vector<int> fetched[2];
};

Checked Numbered(int count) {
  Checked list;
  for (int i = 0; i < count; ++i) list.values.push_back(i);
  return list;
}

struct Case {
  const char* name;
  int count;
  size_t near, far;  // the stages' distances
  size_t limit;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WalkAheadTest : public ::testing::TestWithParam<Case> {};

TEST_P(WalkAheadTest, VisitsEachItemOnceAndFetchesEachAheadOfItsVisit) {
  const Case& c = GetParam();
  Checked list = Numbered(c.count);
  const int end = static_cast<int>(std::min(c.limit, static_cast<size_t>(c.count)));  // where the walk stops
  const int distance[2] = {static_cast<int>(c.far), static_cast<int>(c.near)};
  Trace t;
  WalkAhead(
      list, c.limit,
      [&](int v) {
        t.visited.push_back(v);
        // By now every stage has had the item its distance ahead, where there is one.
        for (int s = 0; s < 2; ++s) {
          const int d = distance[s];
          if (v + d < end) {
            ASSERT_FALSE(t.fetched[s].empty()) << "stage " << s << " at item " << v;
            EXPECT_EQ(t.fetched[s].back(), v + d) << "stage " << s << " at item " << v;
          }
        }
      },
      Ahead{c.far, [&](int v) { t.fetched[0].push_back(v); }},
      Ahead{c.near, [&](int v) { t.fetched[1].push_back(v); }});
  std::vector<int> all;
  for (int i = 0; i < end; ++i) all.push_back(i);
  EXPECT_EQ(t.visited, all);
  // Each stage fetches every item from its distance on, once, and none the walk will not reach.
  for (int s = 0; s < 2; ++s) {
    std::vector<int> want;
    for (int i = distance[s]; i < end; ++i) want.push_back(i);
    EXPECT_EQ(t.fetched[s], want) << "stage " << s;
  }
}

constexpr size_t kAll = ~size_t{0};
INSTANTIATE_TEST_SUITE_P(
    Lists, WalkAheadTest,
    ::testing::Values(Case{"Empty", 0, 1, 8, kAll}, Case{"One", 1, 1, 8, kAll},
                      Case{"ShorterThanTheFarStage", 5, 2, 8, kAll}, Case{"LongerThanBoth", 40, 2, 16, kAll},
                      Case{"StagesAtOneDistance", 12, 3, 3, kAll}, Case{"StageAtTheNextItem", 6, 1, 1, kAll},
                      Case{"LimitedBeforeTheEnd", 30, 2, 8, 10}, Case{"LimitPastTheEnd", 10, 2, 4, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalkAhead, VisitsWhatItsVisitsAdd) {
  Checked list = Numbered(3);
  std::vector<int> visited, fetched;
  WalkAhead(
      list,
      [&](int v) {
        visited.push_back(v);
        if (v < 3) list.values.push_back(v + 10);  // may move the list: the visit holds a copy
      },
      Ahead{2, [&](int v) { fetched.push_back(v); }});
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 10, 11, 12}));
  // Items added behind the walk are fetched as it comes within reach of them.
  EXPECT_EQ(fetched, (std::vector<int>{2, 10, 11, 12}));
}

TEST(WalkAhead, StopsWhenAVisitEmptiesTheList) {
  Checked list = Numbered(20);
  std::vector<int> visited;
  WalkAhead(
      list,
      [&](int v) {
        visited.push_back(v);
        if (v == 4) list.values.clear();
      },
      Ahead{8, [](int) {}});
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(FetchAhead, HandsEachStageItsItemWithinTheEnd) {
  const Checked list = Numbered(10);
  std::vector<int> near, far;
  // At item 4 of the first 8: the near stage's item (6) is there, the far one's (12) is not.
  FetchAhead(list, 4, 8, Ahead{8, [&](int v) { far.push_back(v); }}, Ahead{2, [&](int v) { near.push_back(v); }});
  EXPECT_EQ(near, (std::vector<int>{6}));
  EXPECT_TRUE(far.empty());
}

}  // namespace
