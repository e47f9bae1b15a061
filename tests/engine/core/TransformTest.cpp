/*
 * Checks that the poses a Transform caches equal ones computed from the local values alone, after
 * many kinds of change to a small hierarchy. The Walk functions compute the reference by following
 * the parents on each call, and ExpectFresh compares all four cached results with them exactly.
 * Chain builds the hierarchy and reads every pose once, so a change meets filled caches. The later
 * tests cover re-parenting that keeps the world pose, change counts and watchers, where a pose
 * that has gone stale counts and reports no further moves until it is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// World pose worked out from the locals alone, walking up the parents on every call: what a
// cached pose must equal, bit for bit, however it was reached.
Vec3 WalkPoint(const Transform& t, Vec3 p) {
  // Applies scale, then rotation, then position at each level, going from t outward to the root.
  for (const Transform* u = &t; u; u = u->parent()) p = u->localPosition() + u->localRotation() * (u->localScale() * p);
  return p;
}
Quat WalkRotation(const Transform& t) {
  // Normalizes after each parent but leaves a root's rotation as it is. The comparison is exact,
  // so the order of steps and the rounding have to match those of the cached value.
  return t.parent() ? glm::normalize(WalkRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}
// Multiplies the scales axis by axis and ignores rotation between levels.
Vec3 WalkScale(const Transform& t) { return t.parent() ? WalkScale(*t.parent()) * t.localScale() : t.localScale(); }
glm::mat4 WalkMatrix(const Transform& t) {
  glm::mat4 m = glm::mat4_cast(t.localRotation());
  // Scaling the columns of the rotation matrix gives rotation times scale, so points are scaled
  // first; column 3 then takes the position.
  for (int i = 0; i < 3; ++i) m[i] *= t.localScale()[i];
  m[3] = glm::vec4(t.localPosition(), 1);
  return t.parent() ? WalkMatrix(*t.parent()) * m : m;
}

void ExpectFresh(const Transform& t, const std::string& who) {
  // Sends the local position through the parents only, since an object's own rotation and scale do
  // not move its origin.
  const Vec3 p = t.parent() ? WalkPoint(*t.parent(), t.localPosition()) : t.localPosition();
  EXPECT_EQ(t.position(), p) << who;
  EXPECT_EQ(t.rotation(), WalkRotation(t)) << who;
  EXPECT_EQ(t.lossyScale(), WalkScale(t)) << who;
  EXPECT_EQ(t.localToWorld(), WalkMatrix(t)) << who;
}

// Three levels, a over b over c, with a separate root to move parts to. The members are
// initialized in the order they stand, so each parent exists before the child that names it.
struct Chain {
  TypeRegistry types;
  World world{types};
  Transform& a = world.CreateObject("a").transform();
  Transform& b = world.CreateObject("b", &a.gameObject()).transform();
  Transform& c = world.CreateObject("c", &b.gameObject()).transform();
  Transform& other = world.CreateObject("other").transform();
  Chain() {
    a.SetLocalPosition({1, 2, 3});
    a.SetLocalRotation(Euler({10, 20, 30}));
    a.SetLocalScale({2, 1, 0.5f});
    b.SetLocalPosition({0.5f, -1, 4});
    b.SetLocalRotation(Euler({0, 45, 0}));
    c.SetLocalPosition({0.3f, 0.7f, -0.2f});
    c.SetLocalRotation(Euler({33, 0, 12}));
    c.SetLocalScale({1.5f, 1.5f, 1.5f});
    other.SetLocalPosition({-7, 0, 2});
    other.SetLocalRotation(Euler({0, -80, 5}));
    ReadAll();
  }
  // Without this first read a pose would be computed only after the change, and a cache that
  // missed the change would go unnoticed.
  void ReadAll() {
    for (Transform* t : {&a, &b, &c, &other}) {
      (void)t->position();
      (void)t->localToWorld();
    }
  }
};

struct Change {
  const char* name;
  std::function<void(Chain&)> apply;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

// Each row changes one of the links above c or c's own parent, some with reads in between. Those
// leave some poses fresh and others stale when the next change comes.
const std::vector<Change> kChanges = {
    {"RootMoved",
     [](Chain& s) {
       s.a.SetLocalPosition({4, 0, -1});
     }},
    {"RootTurned",
     [](Chain& s) {
       s.a.Rotate({0, 90, 0});
     }},
    {"RootScaled",
     [](Chain& s) {
       s.a.SetLocalScale({3, 3, 1});
     }},
    {"MiddleMovedInWorld",
     [](Chain& s) {
       s.b.SetPosition({9, 9, 9});
     }},
    {"MiddleTurnedInWorld",
     [](Chain& s) {
       s.b.SetRotation(Euler({0, 0, 90}));
     }},
    {"MiddleScaled",
     [](Chain& s) {
       s.b.SetLocalScale({1, 2, 3});
     }},
    {"MiddleToOtherKeepingWorld", [](Chain& s) { s.b.SetParent(&s.other); }},
    {"MiddleToOtherKeepingLocal", [](Chain& s) { s.b.SetParent(&s.other, false); }},
    {"MiddleToRootKeepingLocal", [](Chain& s) { s.b.SetParent(nullptr, false); }},
    {"LeafToRootKeepingLocal", [](Chain& s) { s.c.SetParent(nullptr, false); }},
    {"OtherTakesTheRoot", [](Chain& s) { s.a.SetParent(&s.other, false); }},
    {"RootMovedTwiceBeforeAnyRead",
     [](Chain& s) {
       // The second move finds the poses below already stale and must still count.
       s.a.SetLocalPosition({4, 0, -1});
       s.a.SetLocalPosition({-4, 1, 1});
     }},
    {"LeafReadBetweenTwoRootMoves",
     [](Chain& s) {
       // The read freshens c between the moves, so the second one has to make it stale again.
       s.a.SetLocalPosition({4, 0, -1});
       (void)s.c.position();
       s.a.SetLocalRotation(Euler({0, 10, 0}));
     }},
    {"MiddleReadThenRootMoved",
     [](Chain& s) {
       s.b.SetLocalPosition({2, 2, 2});
       (void)s.b.localToWorld();
       s.a.SetLocalPosition({0, 5, 0});
     }},
};

class TransformCache : public testing::TestWithParam<Change> {};

TEST_P(TransformCache, EveryCachedPoseMatchesOneWorkedOutAfresh) {
  Chain s;
  GetParam().apply(s);
  // Starts with the leaf, so its pose has to be right before any test code has read its parents'
  // poses.
  for (const auto& [t, who] : {std::pair{&s.c, "c"}, {&s.b, "b"}, {&s.a, "a"}, {&s.other, "other"}})
    ExpectFresh(*t, who);
}

INSTANTIATE_TEST_SUITE_P(Changes, TransformCache, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeping the world pose means new local values are computed, which rounds, hence the tolerances.
// A quaternion and its negative are the same rotation, so the dot product may come out near 1 or
// -1.
TEST(TransformCache, KeepWorldReparentingLeavesThePoseWhereItWas) {
  Chain s;
  const Vec3 at = s.b.position();
  const Quat turn = s.b.rotation();
  s.b.SetParent(&s.other);
  EXPECT_NEAR(glm::length(s.b.position() - at), 0, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(s.b.rotation(), turn)), 1, 1e-5f);
}

struct Recorder : PoseWatcher {
  std::vector<uint32_t> told;
  void PoseChanged(uint32_t slot) override { told.push_back(slot); }
};

TEST(TransformCache, ChangeCountsMoveWithWhatMovedThemOnly) {
  Chain s;
  auto count = [](const Transform& t) { return t.changeCount(); };
  const uint64_t c0 = count(s.c), o0 = count(s.other);
  // Setting the value already held must not count as a move, for the object itself or for those
  // below it.
  s.a.SetLocalPosition(s.a.localPosition());  // same value: nothing moved
  s.c.SetLocalScale(s.c.localScale());
  EXPECT_EQ(count(s.c), c0);
  s.a.SetLocalPosition({0, 0, 0});
  EXPECT_EQ(count(s.c), c0 + 1) << "a grandparent's move reaches the leaf";
  EXPECT_EQ(count(s.other), o0) << "an unrelated object did not move";
  s.a.SetLocalPosition({1, 0, 0});
  EXPECT_EQ(count(s.c), c0 + 1) << "no read in between: still the same stale pose";
  (void)s.c.position();
  s.b.SetLocalRotation(Euler({0, 5, 0}));
  EXPECT_EQ(count(s.c), c0 + 2) << "read, then moved again";
  (void)s.c.position();
  s.c.SetParent(&s.other, false);
  EXPECT_EQ(count(s.c), c0 + 3) << "re-parenting moves it";
}

// Each object reports under the number given to Watch. Moving a makes c's pose stale and reports
// 7; moving b straight after adds nothing, as c has not been read since.
TEST(TransformCache, WatcherHearsOfEachMoveOnceUntilThePoseIsReadAgain) {
  Chain s;
  Recorder r;
  s.c.Watch(&r, 7);
  s.other.Watch(&r, 9);
  s.a.SetLocalPosition({5, 5, 5});
  s.b.SetLocalPosition({1, 1, 1});
  EXPECT_EQ(r.told, (std::vector<uint32_t>{7}));
  (void)s.c.rotation();
  // c was just read, so it reports 7 again. The other root was read when the chain was built, so
  // this is its first report, 9.
  s.c.SetLocalPosition({0, 0, 0});
  s.other.SetLocalScale({2, 2, 2});
  EXPECT_EQ(r.told, (std::vector<uint32_t>{7, 7, 9}));
  // A null watcher ends the reports. The read after it makes c's pose fresh, so the next move
  // would be reported if anyone were still listening.
  s.c.Watch(nullptr, 0);
  (void)s.c.position();
  s.a.SetLocalPosition({0, 0, 0});
  EXPECT_EQ(r.told.size(), 3u) << "no longer watched";
}

}  // namespace
