/*
 * Checks the text that FormatN0 and FormatDecimal give for numbers. FormatN0 runs over a table of
 * value and text pairs, one named test per row, and is expected to round to a whole number and
 * group the digits by thousands. FormatDecimal is checked by direct calls and keeps fractions,
 * without grouping. The two differ on 1e20, which FormatN0 writes out in full and FormatDecimal
 * writes with an exponent.
 */
#include "engine/services/NumberFormat.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <iomanip>
#include <limits>

namespace engine {
namespace {

struct N0Case {
  double value;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of N0Case.
// Seventeen digits tell any two doubles apart in a failure message.
void PrintTo(const N0Case& c, std::ostream* os) {
  *os << std::setprecision(17) << c.value << " as \"" << c.text << '"';
}

class FormatN0Test : public ::testing::TestWithParam<N0Case> {};

TEST_P(FormatN0Test, RoundsHalfAwayFromZeroWithThousandsSeparators) {
  EXPECT_EQ(FormatN0(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatN0Test,
                         ::testing::Values(N0Case{0, "0"}, N0Case{999, "999"}, N0Case{1000, "1,000"},
                                           N0Case{1250, "1,250"}, N0Case{-1250, "-1,250"}, N0Case{1234567, "1,234,567"},
                                           N0Case{0.5, "1"}, N0Case{2.5, "3"}, N0Case{-2.5, "-3"},
                                           N0Case{1249.4999, "1,249"}, N0Case{999.5, "1,000"}, N0Case{-0.4, "0"},
                                           N0Case{-0.0, "0"}, N0Case{100000, "100,000"},
                                           N0Case{-999999.5, "-1,000,000"},
                                           // Past the 64-bit range: formatted, not overflowed.
                                           N0Case{1e20, "100,000,000,000,000,000,000"},
                                           N0Case{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                                           N0Case{-std::numeric_limits<double>::infinity(), "-Infinity"}),
                         [](const auto& info) {
                           // The index keeps names unique where texts repeat: 1000 and 999.5 both
                           // give "1,000". Row 4, "-1,250", becomes "Case4__1_250", as a test name
                           // may hold only letters, digits and underscores.
                           std::string name = "Case" + std::to_string(info.index) + "_";
                           for (const char ch : std::string(info.param.text))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

TEST(FormatN0Test, TakesTweenedFloats) {
  // A value tweened between two cash totals arrives as a float.
  EXPECT_EQ(FormatN0(1250.5f), "1,251");
  EXPECT_EQ(FormatN0(16777216.0f), "16,777,216");
}

TEST(FormatDecimalTest, IntegersAndFloatingValues) {
  EXPECT_EQ(FormatDecimal(0), "0");
  EXPECT_EQ(FormatDecimal(1250), "1250");
  EXPECT_EQ(FormatDecimal(-3), "-3");
  EXPECT_EQ(FormatDecimal(int64_t{-8584911007894775807} - 1), "-8584911007894775808");
  // The lowest int64_t has no positive counterpart, so negating it before writing its digits would
  // overflow.
  EXPECT_EQ(FormatDecimal(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatDecimal(0.1f), "0.1");  // the float, not its double widening
  EXPECT_EQ(FormatDecimal(-0.15f), "-0.15");
  EXPECT_EQ(FormatDecimal(2.0f), "2");
  EXPECT_EQ(FormatDecimal(1250.0), "1250");
  EXPECT_EQ(FormatDecimal(0.1), "0.1");
  EXPECT_EQ(FormatDecimal(-0.0f), "0");
  EXPECT_EQ(FormatDecimal(1e20), "1e+20");
  EXPECT_EQ(FormatDecimal(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(FormatDecimal(std::nanf("")), "NaN");
}

}  // namespace
}  // namespace engine
