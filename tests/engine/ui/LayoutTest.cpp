/*
 * Checks how an element's anchor, pivot, position, size and transform become a rect on the canvas,
 * with y pointing up. Tests set the fields of a RectTransform and read UiInput::ScreenRect
 * straight away, without stepping the world, so the rect has to follow the current values. The
 * last test covers Rect::Contains, whose edge rule decides which neighbour owns a shared border.
 */
#include "UiFixture.h"

using namespace engine;

namespace {
struct LayoutTest : uitest::UiFixture {};

void ExpectRect(const Rect& got, Vec2 min, Vec2 max, const std::string& what) {
  EXPECT_NEAR(got.min.x, min.x, 1e-3f) << what;
  EXPECT_NEAR(got.min.y, min.y, 1e-3f) << what;
  EXPECT_NEAR(got.max.x, max.x, 1e-3f) << what;
  EXPECT_NEAR(got.max.y, max.y, 1e-3f) << what;
}
}  // namespace

TEST_F(LayoutTest, CanvasDefaultsToAPortraitPhoneScreen) {
  // The expected numbers in the tests below rest on this size, such as (540,960) for the centre.
  EXPECT_EQ(canvas.screenSize, Vec2(1080, 1920));
  EXPECT_EQ(canvas.screenRect(), (Rect{{0, 0}, {1080, 1920}}));
}

TEST_F(LayoutTest, ElementRectFromAnchorPivotPositionAndTransform) {
  struct Case {
    const char* what;
    Vec2 anchor, pivot, position, size;
    Vec3 local, scale;
    Vec2 min, max;
  };
  // The pivot lands at anchor * parent size + position + local position, and the scaled size
  // spreads around it. For "top right" that is (1080,1920) - (10,10) = (1070,1910), the rect's
  // upper corner, so the lower one is (970,1810). "mirrored" runs left from x = 100 to 50, and min
  // must still be the smaller end. The local z of 9 has no effect.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0, 0}, {1, 1, 1}, {490, 910}, {590, 1010}},
      {"bottom left", {0, 0}, {0, 0}, {10, 20}, {200, 50}, {0, 0, 0}, {1, 1, 1}, {10, 20}, {210, 70}},
      {"top right", {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {0, 0, 0}, {1, 1, 1}, {970, 1810}, {1070, 1910}},
      {"local position adds",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       {30, -40, 9},
       {1, 1, 1},
       {520, 870},
       {620, 970}},
      {"scaled about its pivot",
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 100},
       {0, 0, 0},
       {2, 2, 1},
       {540, 960},
       {740, 1160}},
      {"mirrored", {0, 0}, {0, 0}, {100, 0}, {50, 50}, {0, 0, 0}, {-1, 1, 1}, {50, 0}, {100, 50}},
      {"zero scale", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0, 0}, {0, 0, 0}, {540, 960}, {540, 960}},
  };
  for (const Case& c : cases) {
    SceneObject& o = world.CreateObject(c.what, &canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchor = c.anchor;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.size = c.size;
    o.transform().SetLocalPosition(c.local);
    o.transform().SetLocalScale(c.scale);
    ExpectRect(input.ScreenRect(rt), c.min, c.max, c.what);
  }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRectAndScale) {
  SceneObject& parent = Element(canvasObject, "parent", {100, 100}, {400, 400});
  parent.transform().SetLocalScale({0.5f, 0.5f, 1});             // shows at (100,100)-(300,300)
  SceneObject& holder = world.CreateObject("no rect", &parent);  // passes its parent's rect through
  SceneObject& child = world.CreateObject("child", &holder);
  auto& rt = child.AddComponent<RectTransform>();
  // The child's top right corner sits on the parent's, at (300,300) on screen. The parent's half
  // scale also shrinks its 100 units to 50, giving (250,250)-(300,300).
  rt.anchor = rt.pivot = {1, 1};
  rt.size = {100, 100};
  ExpectRect(input.ScreenRect(*parent.GetComponent<RectTransform>()), {100, 100}, {300, 300}, "parent");
  ExpectRect(input.ScreenRect(rt), {250, 250}, {300, 300}, "child at the parent's top right");
  rt.anchoredPosition = {-20, 0};  // in the parent's units: 10 screen units
  ExpectRect(input.ScreenRect(rt), {240, 250}, {290, 300}, "moved child");
}

TEST_F(LayoutTest, ElementOutsideAnyCanvasHasAnEmptyRect) {
  SceneObject& loose = world.CreateObject("loose");
  auto& rt = loose.AddComponent<RectTransform>();
  const Rect r = input.ScreenRect(rt);
  EXPECT_EQ(r.size(), Vec2(0, 0));
  // With the upper edges excluded, a rect of no size does not contain even its own corner, so such
  // an element cannot be hit.
  EXPECT_FALSE(r.Contains(r.min));
}

TEST(RectContains, IsHalfOpenSoNeighboursNeverShareAPoint) {
  const Rect left{{0, 0}, {100, 100}};
  const Rect right{{100, 0}, {200, 100}};
  EXPECT_TRUE(left.Contains({0, 0}));
  // x = 100 is the border of both rects and belongs to the right one alone.
  EXPECT_FALSE(left.Contains({100, 50}));
  EXPECT_TRUE(right.Contains({100, 50}));
  EXPECT_FALSE(left.Contains({50, 100}));
}
