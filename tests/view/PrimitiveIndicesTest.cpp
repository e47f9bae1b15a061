/*
 * Checks how a primitive's corner count is turned into an index list for points, lines or
 * triangles, one row per drawing mode or edge case. The single parameterised test feeds a row's
 * mode and count to AppendPrimitiveIndices on a list that already holds two indices, then compares
 * the whole list, so both the new numbering and the untouched front are covered. The same row also
 * fixes which kind of drawing DrawnAsOf gives for the mode.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/view/PrimitiveIndices.h"

namespace {
using engine::DrawnAs;
using Indices = std::vector<uint32_t>;

struct PrimitiveCase {
  const char* name;
  unsigned mode;  // GL's number
  uint32_t count;
  DrawnAs as;
  Indices expected;  // numbered from 10, after what the batch held
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveIndices : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveIndices, NumbersTheCornersAsGlJoinsThemAfterWhatTheBatchHeld) {
  const PrimitiveCase& c = GetParam();
  Indices out{7, 8};  // an earlier primitive's, kept
  engine::AppendPrimitiveIndices(c.mode, c.count, 10, out);
  Indices expected{7, 8};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(engine::DrawnAsOf(c.mode), c.as);
}

// Corners that do not complete a shape are dropped: 9 quad corners make two quads and leave 18
// out. A quad is split from its first corner, so 10 11 12 13 becomes 10 11 12 and 10 12 13. An
// unknown mode adds nothing yet still counts as Triangles.
INSTANTIATE_TEST_SUITE_P(
    Modes, PrimitiveIndices,
    testing::Values(PrimitiveCase{"points", 0, 2, DrawnAs::Points, {10, 11}},
                    PrimitiveCase{"lines_drop_an_odd_end", 1, 5, DrawnAs::Lines, {10, 11, 12, 13}},
                    PrimitiveCase{"line_loop_closes", 2, 3, DrawnAs::Lines, {10, 11, 11, 12, 12, 10}},
                    PrimitiveCase{"line_strip", 3, 3, DrawnAs::Lines, {10, 11, 11, 12}},
                    PrimitiveCase{"line_strip_of_one_point", 3, 1, DrawnAs::Lines, {}},
                    PrimitiveCase{"triangles_drop_a_partial_one", 4, 7, DrawnAs::Triangles, {10, 11, 12, 13, 14, 15}},
                    // The second triangle of a strip is turned back to face the way the first does.
                    PrimitiveCase{"triangle_strip", 5, 5, DrawnAs::Triangles, {10, 11, 12, 12, 11, 13, 12, 13, 14}},
                    PrimitiveCase{"triangle_fan", 6, 5, DrawnAs::Triangles, {10, 11, 12, 10, 12, 13, 10, 13, 14}},
                    PrimitiveCase{"quads", 7, 9, DrawnAs::Triangles, {10, 11, 12, 10, 12, 13, 14, 15, 16, 14, 16, 17}},
                    // Corners 0 1 3 2 go round each quad of a strip.
                    PrimitiveCase{
                        "quad_strip", 8, 6, DrawnAs::Triangles, {10, 11, 13, 10, 13, 12, 12, 13, 15, 12, 15, 14}},
                    PrimitiveCase{"quad_strip_of_three_points", 8, 3, DrawnAs::Triangles, {}},
                    PrimitiveCase{"polygon", 9, 4, DrawnAs::Triangles, {10, 11, 12, 10, 12, 13}},
                    PrimitiveCase{"a_mode_gl_lacks", 0x4242, 6, DrawnAs::Triangles, {}}),
    [](const testing::TestParamInfo<PrimitiveCase>& info) { return info.param.name; });

}  // namespace
