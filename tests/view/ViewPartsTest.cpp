#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/view/CanvasViewport.h"
#include "engine/view/FrameStats.h"
#include "engine/view/Inspector.h"
#include "engine/view/ViewStyle.h"

namespace {
using engine::Vec2;

struct FitCase {
  const char* name;
  Vec2 display;
  Vec2 expected;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFit : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, KeepsThePortraitShapeWithinNinetyPercent) {
  const Vec2 got = engine::FitWindowToDisplay(GetParam().display, {1080, 1920});
  EXPECT_EQ(got, GetParam().expected);
  EXPECT_LE(got.y, GetParam().display.y * 0.9f);
  EXPECT_LE(got.x, GetParam().display.x);
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowFit,
                         testing::Values(FitCase{"Laptop720", {1280, 720}, {364, 648}},
                                         FitCase{"FullHd", {1920, 1080}, {546, 972}},
                                         // A tall, narrow display is bound by its width instead.
                                         FitCase{"NarrowPortrait", {400, 1600}, {360, 640}},
                                         // Never bigger than the canvas itself.
                                         FitCase{"Huge", {7680, 4320}, {1080, 1920}}),
                         [](const testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

TEST(WindowFit, NoDisplaySizeFallsBackToAPhoneSizedWindow) {
  EXPECT_EQ(engine::FitWindowToDisplay({0, 0}, {1080, 1920}), (Vec2{540, 960}));
}

TEST(FrameStats, MedianWorstAndRate) {
  engine::FrameStats s;
  EXPECT_EQ(s.median(), 0);
  EXPECT_EQ(s.fps(), 0);
  for (double t : {0.004, 0.010, 0.002}) s.Add(t, 1.0 / 60);
  EXPECT_DOUBLE_EQ(s.median(), 0.004);
  EXPECT_DOUBLE_EQ(s.worst(), 0.010);
  EXPECT_NEAR(s.fps(), 60, 1e-9);
  s.Add(0.006, 1.0 / 60);
  EXPECT_DOUBLE_EQ(s.median(), 0.005);  // even count: the middle two
  EXPECT_EQ(s.Summary(), "frames 4, median 5.00 ms, worst 10.00 ms, 60.0 fps");
}

TEST(ViewStyle, KindsRefineTheirParentAndScenesTheDefaults) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("look.json", R"({
    "figures": {"enemy": {"shirt": "#102030", "gun": true}, "enemy/Captor": {"gun": false}},
    "scenery": {"sky": [0, 0, 1]},
    "scenes": {"level09": {"road": "#FF000080"}}})",
                errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(style.Look("enemy/Captor").gun);
  EXPECT_EQ(style.Look("enemy/Captor").shirt, style.Look("enemy").shirt);
  EXPECT_TRUE(style.Look("enemy/Attacker").gun) << "an unlisted kind takes its parent's look";
  EXPECT_EQ(style.Scenery("level09").sky, (engine::Color{0, 0, 1, 1}));
  EXPECT_NEAR(style.Scenery("level09").road.a, 128 / 255.0f, 1e-6f);
  EXPECT_TRUE(style.NamesScene("level09"));
  EXPECT_FALSE(style.NamesScene("level10"));
}

TEST(ViewStyle, ErrorsNameTheFileAndPointer) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("content/look.json", R"({"figures": {"hero": {"skin": "#12", "height": -1, "wings": 2}},
                                         "scenes": {"level01": {"sky": [2, 0, 0]}}})",
                errors);
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("content/look.json: /figures/hero/skin: expected a colour"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("/figures/hero/height: expected a number in"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("/figures/hero/wings: expected one of"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("/scenes/level01/sky: expected a colour"), std::string::npos) << errors[3];
}

enum class Kind { Low, High };
std::span<const engine::EnumEntry> EnumEntries(Kind) {
  static const engine::EnumEntry e[] = {{"Low", 0}, {"High", 1}};
  return e;
}

struct Sample {
  bool on = true;
  int count = 7;
  float speed = 2.5f;
  engine::Vec3 at{1, 2, 3};
  engine::Color tint{1, 0, 0, 1};
  Kind kind = Kind::High;
  std::vector<int> list{4, 5};
  std::string label = "go";
};

TEST(InspectorFields, ValuesReadAsADesignerWritesThem) {
  const Sample s;
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<bool>(), &s.on), "true");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<int>(), &s.count), "7");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<float>(), &s.speed), "2.5");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<engine::Vec3>(), &s.at), "(1, 2, 3)");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<engine::Color>(), &s.tint), "#FF0000FF");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<Kind>(), &s.kind), "High");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<std::vector<int>>(), &s.list), "[2] 4, 5");
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<std::string>(), &s.label), "\"go\"");
  const engine::Ref<engine::SceneObject> none;
  EXPECT_EQ(engine::FieldText(*engine::FieldTypeOf<engine::Ref<engine::SceneObject>>(), &none), "(none)");
}

}  // namespace
