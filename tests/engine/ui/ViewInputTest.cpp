#include <gtest/gtest.h>

#include "engine/services/CameraMatrices.h"
#include "engine/view/CanvasViewport.h"

namespace engine {
namespace {

struct PressCase {
  const char* name;
  Vec2 window;  // window size in pixels
  Vec2 press;   // window pixel, y down
  bool inside;
  Vec2 expected;  // canvas pixel, y up
};

// Test listings show the case name rather than the case's bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ViewPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(ViewPressTest, WindowPixelToCanvasPixel) {
  const PressCase& c = GetParam();
  const auto v = CanvasViewport::Fit(c.window, {1080, 1920});
  const auto p = v.ToCanvas(c.press);
  ASSERT_EQ(p.has_value(), c.inside);
  if (!c.inside) return;
  EXPECT_NEAR(p->x, c.expected.x, 0.01f);
  EXPECT_NEAR(p->y, c.expected.y, 0.01f);
  // Going back lands on the pixel that was pressed, so drawn rects and hit rects agree.
  const Vec2 back = v.ToWindow(*p);
  EXPECT_NEAR(back.x, c.press.x, 0.01f);
  EXPECT_NEAR(back.y, c.press.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewPressTest,
    ::testing::Values(PressCase{"HalfSizeTopLeft", {540, 960}, {0, 0}, true, {0, 1920}},
                      PressCase{"HalfSizeBottomRight", {540, 960}, {540, 960}, true, {1080, 0}},
                      PressCase{"HalfSizeCentre", {540, 960}, {270, 480}, true, {540, 960}},
                      PressCase{"HalfSizeNearBottom", {540, 960}, {100, 900}, true, {200, 120}},
                      PressCase{"WideWindowBarsLeftAndRight", {1000, 960}, {230 + 270, 480}, true, {540, 960}},
                      PressCase{"WideWindowOnLeftBar", {1000, 960}, {100, 480}, false, {}},
                      PressCase{"TallWindowBarsTopAndBottom", {540, 1160}, {0, 100}, true, {0, 1920}},
                      PressCase{"TallWindowOnBottomBar", {540, 1160}, {270, 1100}, false, {}},
                      PressCase{"FullSize", {1080, 1920}, {10, 20}, true, {10, 1900}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewPressTest, EmptyWindowMapsNothing) {
  EXPECT_FALSE(CanvasViewport::Fit({0, 0}, {1080, 1920}).ToCanvas({0, 0}).has_value());
  EXPECT_FALSE(CanvasViewport::Fit({540, 960}, {0, 0}).ToCanvas({0, 0}).has_value());
}

Vec3 ToClip(const glm::mat4& m, Vec3 p) {
  const glm::vec4 c = m * glm::vec4(p, 1);
  return Vec3(c) / c.w;
}

// A camera must not show the world mirrored or from behind: what is ahead is in view, what is
// to its right is drawn right, what is above is drawn up, whichever way it is turned.
TEST(ViewCameraTest, AxesLandWhereAPlayerExpects) {
  for (Vec3 euler : {Vec3{0, 0, 0}, Vec3{0, 90, 0}, Vec3{30, 180, 0}, Vec3{15, -45, 0}}) {
    SCOPED_TRACE(testing::Message() << "euler " << euler.x << "," << euler.y << "," << euler.z);
    const Quat rot = Euler(euler);
    const Vec3 pos{3, 2, -5};
    const glm::mat4 m = ProjectionMatrix(60, 9.0f / 16.0f, 0.3f, 100) * ViewMatrix(pos, rot);
    const Vec3 ahead = ToClip(m, pos + rot * kForward * 10.0f);
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    EXPECT_NEAR(ahead.y, 0, 1e-4);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    EXPECT_GT(ToClip(m, pos + rot * (kForward * 10.0f + kRight)).x, 0.05f);
    EXPECT_GT(ToClip(m, pos + rot * (kForward * 10.0f + kUp)).y, 0.05f);
    // Behind the camera projects with w < 0, which GL clips away.
    const glm::vec4 behind = m * glm::vec4(pos - rot * kForward * 10.0f, 1);
    EXPECT_LT(behind.w, 0);
  }
}

}  // namespace
}  // namespace engine
