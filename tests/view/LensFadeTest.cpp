// What comes near the lens fades; scenery between the camera and what it looks at is seen through.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/look/ViewStyle.h"
#include "engine/view/LensFade.h"

namespace {
using engine::FigurePart;
using engine::NearFade;
using engine::Vec3;

struct AlphaCase {
  const char* name;
  NearFade fade;
  float distance;
  float alpha;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing row
// would show as raw bytes.
void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }

// The fixture shares its name with the function under test, so the test body must keep the
// engine:: prefix to reach the function.
class NearFadeAlpha : public testing::TestWithParam<AlphaCase> {};

// Between the ends alpha is (distance - end) / (start - end): for {4, 2} at 3.5 that is 1.5 / 2 =
// 0.75.
TEST_P(NearFadeAlpha, FullFarOutGoneAtTheEndLinearBetween) {
  EXPECT_NEAR(engine::NearFadeAlpha(GetParam().fade, GetParam().distance), GetParam().alpha, 1e-5f);
}

// A NaN distance must give 1, so a part whose distance cannot be worked out stays drawn. Row names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Distances, NearFadeAlpha,
                         testing::Values(AlphaCase{"FarBeyondTheStart", {4, 2}, 10, 1},
                                         AlphaCase{"AtTheStart", {4, 2}, 4, 1}, AlphaCase{"Halfway", {4, 2}, 3, 0.5f},
                                         AlphaCase{"QuarterIn", {4, 2}, 3.5f, 0.75f},
                                         AlphaCase{"AtTheEnd", {4, 2}, 2, 0}, AlphaCase{"AtTheLens", {4, 2}, 0, 0},
                                         // Off unless the start lies beyond the end: nothing fades.
                                         AlphaCase{"OffByDefault", {}, 0, 1}, AlphaCase{"StartBeforeEnd", {1, 3}, 0, 1},
                                         AlphaCase{"NotANumber", {4, 2}, std::numeric_limits<float>::quiet_NaN(), 1}),
                         [](const testing::TestParamInfo<AlphaCase>& i) { return std::string(i.param.name); });

TEST(LensDistances, ToTheNearestPointOfABallOrASegment) {
  EXPECT_FLOAT_EQ(engine::DistanceToBall({0, 0, 0}, {0, 0, 5}, 1), 4);
  // 5 - 8 is -3, so the result has to be held at 0.
  EXPECT_FLOAT_EQ(engine::DistanceToBall({0, 0, 0}, {0, 0, 5}, 8), 0) << "the eye inside a big ball";
  EXPECT_FLOAT_EQ(engine::DistanceToSegment({0, 0, 0}, {-3, 0, 2}, {3, 0, 2}), 2) << "beside its middle";
  // The endless line through these ends passes through the eye and would give 0; the nearest point
  // must stay on the segment, at (0, 3, 0).
  EXPECT_FLOAT_EQ(engine::DistanceToSegment({0, 0, 0}, {0, 3, 0}, {0, 9, 0}), 3) << "past its end";
  // Equal ends make the length 0, so projecting onto the segment without a check would divide by
  // zero.
  EXPECT_FLOAT_EQ(engine::DistanceToSegment({0, 0, 0}, {0, 4, 0}, {0, 4, 0}), 4) << "a point";
}

TEST(LensDistances, ToTheNearestPointOfABoxAsPlaced) {
  // A sheet of water 60 by 90 and 0.4 deep: far from an eye 4 above it, whatever its size.
  const glm::mat4 water = glm::scale(glm::translate(glm::mat4(1), {0, -0.2f, 0}), {60, 0.4f, 90});
  // Half sizes are in the box's own space, before the matrix: 0.5 times the scale of 60 puts the
  // water's sides at x -30 and 30.
  const Vec3 half{0.5f, 0.5f, 0.5f};
  // The top lies at -0.2 + 0.2 = 0 and the eye is over the sheet, so only its height counts. The
  // answer must be in world units, although the matrix stretches each axis differently.
  EXPECT_NEAR(engine::DistanceToBox({5, 4, 10}, water, half), 4, 1e-4f);
  EXPECT_NEAR(engine::DistanceToBox({5, -0.1f, 10}, water, half), 0, 1e-4f) << "inside it";
  EXPECT_NEAR(engine::DistanceToBox({33, 0, 0}, water, half), 3, 1e-4f) << "off its side";
  // A girder 16 long along x, turned to run along z.
  const glm::mat4 girder = glm::scale(
      glm::rotate(glm::translate(glm::mat4(1), {0, 5, 0}), glm::radians(90.0f), {0, 1, 0}), {16, 0.5f, 0.5f});
  // Turned, the girder spans z -8 to 8 and x -0.25 to 0.25, so z 7 is alongside it and 2.25 - 0.25
  // leaves 2.
  EXPECT_NEAR(engine::DistanceToBox({2.25f, 5, 7}, girder, half), 2, 1e-4f) << "beside it, near one end";
  EXPECT_NEAR(engine::DistanceToBox({0, 5, 11}, girder, half), 3, 1e-4f) << "past its end";
}

TEST(LensDistances, APartReachesAsFarAsItsShapeUnderItsTransform) {
  const glm::mat4 twice = glm::scale(glm::mat4(1), Vec3{2});
  EXPECT_FLOAT_EQ(engine::PartRadius({FigurePart::Shape::Sphere, twice, {0.5f, 0.5f, 0.5f}, {}}), 1);
  // A box part's size holds full edges, unlike the half sizes DistanceToBox takes: edges of 2
  // reach sqrt(1 + 1 + 1) to a corner.
  EXPECT_NEAR(engine::PartRadius({FigurePart::Shape::Box, glm::mat4(1), {2, 2, 2}, {}}), std::sqrt(3.0f), 1e-5f);
  // For a capsule x is the radius and y the length between the cap centres: 2 / 2 + 0.2 = 1.2.
  EXPECT_FLOAT_EQ(engine::PartRadius({FigurePart::Shape::Capsule, glm::mat4(1), {0.2f, 2, 0}, {}}), 1.2f);
}

struct BoxCase {
  const char* name;
  Vec3 a, b;
  glm::mat4 box;
  bool crosses;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class SegmentCrossesBox : public testing::TestWithParam<BoxCase> {};

TEST_P(SegmentCrossesBox, OnlyWhatMeetsTheBoxAsPlaced) {
  EXPECT_EQ(engine::SegmentCrossesBox(GetParam().a, GetParam().b, GetParam().box, {0.5f, 0.5f, 0.5f}),
            GetParam().crosses);
}

// A wall 4 wide, 3 high and 0.5 deep at z 5, and the same turned 90 degrees about y.
const glm::mat4 kWall = glm::scale(glm::translate(glm::mat4(1), {0, 1.5f, 5}), {4, 3, 0.5f});
// The scale applies first, then the turn, then the move, so the side of 4 ends up along z, from 3
// to 7, and x spans only -0.25 to 0.25.
const glm::mat4 kTurnedWall =
    glm::scale(glm::rotate(glm::translate(glm::mat4(1), {0, 1.5f, 5}), glm::radians(90.0f), {0, 1, 0}), {4, 3, 0.5f});

// Unturned, the wall fills y 0 to 3 and z 4.75 to 5.25, so a segment ending at z 4.5 or starting
// at 5.5 misses, though its endless line would hit. DownThroughItsTop reaches y 3 at z 5, inside
// the top face. FlatBox's scale of 0 has no inverse and must count as not met.
INSTANTIATE_TEST_SUITE_P(
    Walls, SegmentCrossesBox,
    testing::Values(BoxCase{"Through", {0, 1, 0}, {0, 1, 10}, kWall, true},
                    BoxCase{"Beside", {3, 1, 0}, {3, 1, 10}, kWall, false},
                    BoxCase{"Over", {0, 4, 0}, {0, 4, 10}, kWall, false},
                    BoxCase{"EndsShortOfIt", {0, 1, 0}, {0, 1, 4.5f}, kWall, false},
                    BoxCase{"StartsBehindIt", {0, 1, 5.5f}, {0, 1, 10}, kWall, false},
                    BoxCase{"StartsInsideIt", {0, 1, 5}, {0, 1, 10}, kWall, true},
                    BoxCase{"DownThroughItsTop", {0, 6, 2}, {0, 0, 8}, kWall, true},
                    // Turned, the wall is 0.5 wide and 4 deep: a line at x 1 that met it now misses.
                    BoxCase{"TurnedMissed", {1, 1, 0}, {1, 1, 10}, kTurnedWall, false},
                    BoxCase{"TurnedAlongItsLength", {0, 1, 0}, {0, 1, 10}, kTurnedWall, true},
                    BoxCase{"FlatBox", {0, 1, 0}, {0, 1, 10}, glm::scale(glm::mat4(1), {0, 0, 0}), false}),
    [](const testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.name); });

FigurePart Ball(Vec3 at, float radius, engine::Color c = {1, 1, 1, 1}) {
  return {FigurePart::Shape::Sphere, glm::translate(glm::mat4(1), at), {radius, radius, radius}, c};
}

TEST(TakeFaded, FarPartsStayAsTheyAreNearOnesFadeAndThoseAtTheLensGo) {
  const NearFade fade{4, 2};
  // From the eye to their surfaces these lie at 9.5, 3, 0.5 and 0 (9 - 10 held at 0): the first
  // stays whole, the second fades by half and the last two go.
  std::vector<FigurePart> parts = {Ball({0, 0, 10}, 0.5f), Ball({0, 0, 3.5f}, 0.5f, {1, 1, 1, 0.8f}),
                                   Ball({0, 0, 1}, 0.5f),
                                   // Far off its centre, but a ring grown round the eye: it goes too.
                                   Ball({0, 0, 9}, 10)};
  // The call edits parts in place and returns the half-faded ones; those gone altogether are in
  // neither list.
  const std::vector<FigurePart> faded = engine::TakeFaded(parts, {0, 0, 0}, fade);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].color.a, 1);
  EXPECT_FLOAT_EQ(parts[0].model[3].z, 10);
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_FLOAT_EQ(faded[0].model[3].z, 3.5f);
  EXPECT_NEAR(faded[0].color.a, 0.8f * 0.5f, 1e-5f) << "its own alpha times the fade";

  std::vector<FigurePart> untouched = {Ball({0, 0, 1}, 0.5f)};
  EXPECT_TRUE(engine::TakeFaded(untouched, {0, 0, 0}, NearFade{}).empty()) << "no fade set";
  EXPECT_EQ(untouched.size(), 1u);
}

TEST(LensFadeStyle, ReadFromLookJsonOffWithout) {
  engine::ViewStyle none;
  EXPECT_EQ(engine::NearFadeAlpha(none.Lens().nearFade, 0), 1);
  EXPECT_EQ(none.Lens().scenery.alpha, 1);

  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("look.json",
                R"({"nearFade": {"start": 4.5, "end": 2.5}, "sceneryFade": {"alpha": 0.3, "aimHeight": 1.2}})", errors);
  // The message is built only when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(style.Lens().nearFade.start, 4.5f);
  EXPECT_EQ(style.Lens().nearFade.end, 2.5f);
  EXPECT_EQ(style.Lens().scenery.alpha, 0.3f);
  EXPECT_EQ(style.Lens().scenery.aimHeight, 1.2f);
}

struct StyleErrorCase {
  const char* name;
  const char* text;
  const char* error;
};

void PrintTo(const StyleErrorCase& c, std::ostream* os) { *os << c.name; }

class LensFadeStyleErrors : public testing::TestWithParam<StyleErrorCase> {};

TEST_P(LensFadeStyleErrors, NameTheFileThePlaceAndWhatWasExpected) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("content/look.json", GetParam().text, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
  EXPECT_EQ(engine::NearFadeAlpha(style.Lens().nearFade, 0), 1) << "a bad fade is left off";
}

// StartNotBeyondEnd is reported at /nearFade itself, since each number is valid alone and only the
// pair is wrong.
INSTANTIATE_TEST_SUITE_P(
    Bad, LensFadeStyleErrors,
    testing::Values(StyleErrorCase{"StartNotBeyondEnd", R"({"nearFade": {"start": 2, "end": 3}})",
                                   "content/look.json: /nearFade: expected \"start\" farther than \"end\""},
                    StyleErrorCase{"NegativeDistance", R"({"nearFade": {"start": 2, "end": -1}})",
                                   "content/look.json: /nearFade/end: expected a number in [0"},
                    StyleErrorCase{"UnknownKey", R"({"nearFade": {"start": 4, "end": 2, "far": 9}})",
                                   "content/look.json: /nearFade/far: expected one of start, end"},
                    StyleErrorCase{"NotAnObject", R"({"nearFade": 3})",
                                   "content/look.json: /nearFade: expected an object"},
                    StyleErrorCase{"AlphaAboveOne", R"({"sceneryFade": {"alpha": 1.5}})",
                                   "content/look.json: /sceneryFade/alpha: expected a number in [0"}),
    [](const testing::TestParamInfo<StyleErrorCase>& i) { return std::string(i.param.name); });

}  // namespace
