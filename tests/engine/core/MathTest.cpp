/*
 * Checks the engine's rotation helpers, the parent and child arithmetic of Transform, and the
 * seeded Random generator. The rotation tests turn known axes and compare the result within a
 * small tolerance. The transform test needs a World, since objects and their parents are made
 * through it.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAppliesZThenXThenY) {
  // 90 about z takes x to y; then 90 about x takes y to z; then 90 about y takes z to x.
  ExpectVec(Euler({90, 90, 90}) * kRight, kRight);
  ExpectVec(Euler({0, 90, 0}) * kForward, kRight);
  ExpectVec(Euler({-90, 0, 0}) * kForward, kUp);
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(80, 350, 5), Vec3(0, 180, 0)}) {
    const Quat q = Euler(e);
    const Quat back = Euler(EulerAngles(q));
    // q and -q are the same rotation, so the dot product may come out as 1 or -1 and only its size
    // is compared.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f);
  }
}

TEST(Math, LookRotationFacesDirectionWithWorldUp) {
  const Quat q = LookRotation({1, 0, 1});
  ExpectVec(q * kForward, glm::normalize(Vec3(1, 0, 1)));
  EXPECT_NEAR((q * kUp).y, 1.0f, 1e-5f);
  // A zero vector has no heading; the result must leave forward where it is instead of producing
  // NaN from a normalize.
  ExpectVec(LookRotation({0, 0, 0}) * kForward, kForward);
  // Straight up is parallel to the world up axis, so the usual cross product with up gives no side
  // axis here.
  ExpectVec(LookRotation({0, 5, 0}) * kForward, kUp);
}

TEST(Math, SlerpClampsFactorAndFromToTurnsDirection) {
  const Quat a(1, 0, 0, 0), b = Euler({0, 90, 0});
  EXPECT_NEAR(std::abs(glm::dot(Slerp(a, b, 2.0f), b)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(Slerp(a, b, -1.0f), a)), 1.0f, 1e-5f);
  // (0, 0, -1) is the exact opposite of forward, where the turning axis is not unique; (3, 4, 0)
  // has length 5 and shows that the target need not be normalized.
  for (Vec3 to : {Vec3(0, 1, 0), Vec3(0, 0, -1), Vec3(3, 4, 0)})
    ExpectVec(FromToRotation(kForward, to) * kForward, glm::normalize(to));
}

TEST(Math, TransformTranslatesInOwnAxesAndKeepsWorldOnReparent) {
  TypeRegistry types;
  World world(types);
  auto& p = world.CreateObject("p");
  p.transform().SetLocalPosition({10, 0, 0});
  p.transform().SetEulerAngles({0, 90, 0});
  auto& c = world.CreateObject("c", &p);
  c.transform().SetLocalPosition({0, 0, 1});
  // The parent's 90 degree turn about y takes the child's local +z to world +x, so x is 10 + 1 =
  // 11.
  ExpectVec(c.transform().position(), {11, 0, 0});
  c.transform().Translate({0, 0, 1});  // own forward is world +x
  ExpectVec(c.transform().position(), {12, 0, 0});
  c.transform().SetParent(nullptr);
  ExpectVec(c.transform().position(), {12, 0, 0});
  ExpectVec(c.transform().forward(), {1, 0, 0});
}

TEST(Random, RangesAndDeterminism) {
  Random a(42), b(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.Range(1, 8);
    EXPECT_EQ(v, b.Range(1, 8));
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 8);
    sawLow |= v == 1;
    sawHigh |= v == 7;
    const float f = a.Range(2.3f, 2.5f);
    // b must draw this float too, or its sequence would fall behind a's and the next integer
    // comparison would fail.
    b.Range(2.3f, 2.5f);
    ASSERT_GE(f, 2.3f);
    ASSERT_LE(f, 2.5f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}
