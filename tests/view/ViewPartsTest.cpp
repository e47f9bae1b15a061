/*
 * Checks parts of the view by value alone: window sizing, frame timing, looks read from JSON text,
 * and the text and flags an inspector shows. Most style tests feed text to a ViewStyle with
 * AddText, check the error list it fills, and then ask the style for looks, kinds or bursts, so
 * lookups see what the texts merged into it. The inspector tests work through type descriptions
 * instead: a field is read by its type and address, and a director's flags come from a registry
 * and a world that has been stepped once.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/look/ViewStyle.h"
#include "engine/view/CanvasViewport.h"
#include "engine/view/FrameStats.h"
#include "engine/view/Inspector.h"

namespace {
using engine::Vec2;

struct FitCase {
  const char* name;
  Vec2 display;
  Vec2 expected;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFit : public testing::TestWithParam<FitCase> {};

// A display of 1280 by 720 allows 720 * 0.9 = 648 of height, and 648 * 1080 / 1920 = 364.5 is cut
// to 364. The comparison is exact, so rounding up instead would fail.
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

// With no size to scale from, the result is half the canvas each way. The parameterised suite is
// registered as Displays/WindowFit, so sharing the name does not clash.
TEST(WindowFit, NoDisplaySizeFallsBackToAPhoneSizedWindow) {
  EXPECT_EQ(engine::FitWindowToDisplay({0, 0}, {1080, 1920}), (Vec2{540, 960}));
}

TEST(FrameStats, MedianWorstAndRate) {
  engine::FrameStats s;
  EXPECT_EQ(s.median(), 0);
  EXPECT_EQ(s.fps(), 0);
  // The median and worst come from the first number, the rate from the second: three frames over
  // three times 1/60 s give 60 fps.
  for (double t : {0.004, 0.010, 0.002}) s.Add(t, 1.0 / 60);
  EXPECT_DOUBLE_EQ(s.median(), 0.004);
  EXPECT_DOUBLE_EQ(s.worst(), 0.010);
  EXPECT_NEAR(s.fps(), 60, 1e-9);
  s.Add(0.006, 1.0 / 60);
  EXPECT_DOUBLE_EQ(s.median(), 0.005);  // even count: the middle two
  EXPECT_EQ(s.Summary(), "frames 4, median 5.00 ms, worst 10.00 ms, 60.0 fps");
}

// The part before the slash names the parent: enemy/Captor sets only its gun and takes the shirt
// from enemy. level09 likewise sets only its road, so its sky comes from the shared scenery block.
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
  // The last two hex digits are the alpha: 80 is 128 of 255.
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
  // The messages are checked by position, so the four faults must be gathered in this order rather
  // than stopping at the first. A wrong count ends the test here, before an index could run past
  // the list.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(errors[0].find("content/look.json: /figures/hero/skin: expected a colour"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("/figures/hero/height: expected a number in"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("/figures/hero/wings: expected one of"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("/scenes/level01/sky: expected a colour"), std::string::npos) << errors[3];
}

TEST(ViewStyle, TagsNameKindsInFileOrderAndALaterTextRenamesOne) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("look.json", R"({"tags": {"Hostage": "hostage", "Enemy": "enemy"}})", errors);
  style.AddText("more.json", R"({"tags": {"Boss": "enemy/boss", "Enemy": "guard"}})", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // Enemy keeps its second place when the later text gives it another kind; Boss is new and goes
  // last. Hostage before Enemy shows that names are not sorted.
  EXPECT_EQ(style.TagKinds(), (Pairs{{"Hostage", "hostage"}, {"Enemy", "guard"}, {"Boss", "enemy/boss"}}));
}

struct BurstCase {
  const char* effect;
  engine::BurstLook look;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.effect; }

class BurstLooks : public testing::TestWithParam<BurstCase> {
 protected:
  // Each test builds a fresh style. The check inside has to be EXPECT, since ASSERT returns
  // without a value and would not compile here.
  static engine::ViewStyle Style() {
    engine::ViewStyle style;
    std::vector<std::string> errors;
    style.AddText("look.json", R"({"bursts": {"rings": ["Wave", "hulk"], "dust": ["dust", "particles"],
                                              "explosion": ["boom"], "sparks": ["hit"]}})",
                  errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return style;
  }
};

TEST_P(BurstLooks, TheFirstLookWithAWordInTheNameWins) {
  EXPECT_EQ(Style().Burst(GetParam().effect), GetParam().look) << GetParam().effect;
}

// A word counts anywhere in the name, so Wave is found in shockwave. hitBoom holds both hit and
// boom, and the order of the looks decides, not the place in the name. Confetti holds none of the
// words and falls back to Puff.
INSTANTIATE_TEST_SUITE_P(Names, BurstLooks,
                         testing::Values(BurstCase{"PropBoom", engine::BurstLook::Explosion},
                                         BurstCase{"shockwave", engine::BurstLook::Rings},  // words match case-blind
                                         // Dust comes before rings whatever the file's order.
                                         BurstCase{"HulkParticles", engine::BurstLook::Dust},
                                         BurstCase{"HulkFX", engine::BurstLook::Rings},
                                         // Explosion comes before sparks.
                                         BurstCase{"hitBoom", engine::BurstLook::Explosion},
                                         BurstCase{"Confetti", engine::BurstLook::Puff}),
                         [](const testing::TestParamInfo<BurstCase>& i) { return std::string(i.param.effect); });

// Even a name with Explosion in it gives Puff, so the words come from the style text alone.
TEST(ViewStyle, WithoutBurstWordsEveryBurstIsAPuff) {
  EXPECT_EQ(engine::ViewStyle{}.Burst("PropExplosion"), engine::BurstLook::Puff);
}

TEST(ViewStyle, BadTagsAndBurstsAreNamed) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("look.json", R"({"tags": {"Enemy": 3, "Player": ""},
                                 "bursts": {"fire": ["x"], "dust": "smoke", "rings": ["mind", ""]}})",
                errors);
  // Reading goes on after a bad entry: two tags, an unknown look, a string where a list belongs,
  // and one bad word in a list, named by its index 1.
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_NE(errors[0].find("look.json: /tags/Enemy: expected a character kind name"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("/tags/Player: expected a character kind name"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("/bursts/fire: expected one of explosion, flash, dust, sparks, rings, embers, splinters"),
            std::string::npos)
      << errors[2];
  EXPECT_NE(errors[3].find("/bursts/dust: expected an array of name words"), std::string::npos) << errors[3];
  EXPECT_NE(errors[4].find("/bursts/rings/1: expected a non-empty word"), std::string::npos) << errors[4];
  EXPECT_TRUE(style.TagKinds().empty());
  EXPECT_EQ(style.Burst("mind"), engine::BurstLook::Rings) << "the good words of a list still count";
}

enum class Kind { Low, High };
// Only the argument's type matters: it picks this overload for Kind. The array must be static, as
// the span returned only points at it.
std::span<const engine::EnumEntry> EnumEntries(Kind) {
  static const engine::EnumEntry e[] = {{"Low", 0}, {"High", 1}};
  return e;
}

// The defaults are the values whose text is checked below, so changing one here means changing its
// expected text.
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

// FieldText is given the type and the address separately, so the type named in each call must be
// that of the field pointed to.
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

// A level director of a game the engine does not know: its switches are its flags.
struct Director : engine::Behaviour {
  bool started = true;
  int level = 3;
  bool lost = false;
  float seconds = 4;
  bool won = false;
  // The flags are expected in the order of these Field calls; level and seconds lie between the
  // bools and must drop out without disturbing it.
  static void Describe(engine::TypeBuilder<Director>& b) {
    b.Field("started", &Director::started).Field("level", &Director::level).Field("lost", &Director::lost);
    b.Field("seconds", &Director::seconds).Field("won", &Director::won);
  }
};

TEST(InspectorFlags, TheDirectorsBoolFieldsAsTheRegistryDescribesThem) {
  engine::TypeRegistry types;
  engine::RegisterEngineTypes(types);
  types.Register<Director>("Director");
  engine::World world(types);
  // Made first and then disabled: had this one been read, lost would come back false instead of
  // true.
  auto& idle = world.CreateObject("old director").AddComponent<Director>();
  idle.SetEnabled(false);
  auto& director = world.CreateObject("director").AddComponent<Director>();
  director.lost = true;
  world.Step(1.0f / 60);

  const std::vector<engine::DirectorFlag> flags = engine::DirectorFlags(world, "Director");
  std::vector<std::pair<std::string, bool>> got;
  for (const engine::DirectorFlag& f : flags) got.emplace_back(f.name, f.raised);
  // The disabled one is passed over; numbers are no flags.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"started", true}, {"lost", true}, {"won", false}}));
  EXPECT_TRUE(engine::DirectorFlags(world, "Referee").empty()) << "no component of that type, no flags";
}

}  // namespace
