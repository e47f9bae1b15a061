/*
 * Checks that the printf-based float writer gives exactly the characters of std::to_chars, for
 * doubles and floats in each of the three forms. Library produces the reference text and Printf
 * the text under test, and the tests compare the two over chosen values, powers of two and random
 * bit patterns. The generators have fixed seeds, so a failing value turns up again on the next
 * run. Two shorter tests cover a buffer that is too small and the reader for fixed notation.
 */
#include "engine/core/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

// 512 characters hold even the longest fixed texts: the largest double has 309 digits before the
// point, and 5e-324 has 324 places after it.
template <class F>
std::string Library(F v, FloatForm form) {
  char buf[512];
  std::to_chars_result r{};
  switch (form) {
    case FloatForm::Plain: r = std::to_chars(buf, buf + sizeof buf, v); break;
    case FloatForm::Fixed: r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed); break;
    case FloatForm::General: r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general); break;
  }
  return std::string(buf, r.ptr);
}

template <class F>
std::string Printf(F v, FloatForm form) {
  char buf[512];
  const auto r = FloatToCharsByPrintf(buf, buf + sizeof buf, v, form);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

constexpr FloatForm kForms[] = {FloatForm::Plain, FloatForm::Fixed, FloatForm::General};

// The web build writes run logs and numbers with the printf forms; they must be the native text.
TEST(FloatChars, PrintfFormsWriteWhatToCharsWrites) {
  std::vector<double> values = {
      0.0,      -0.0,   1.0,    0.1,     1e6,     1e15,    1234567.0, 123456.0, 1e16,
      1.5e16,   1e-5,   1.5e-5, 1e-4,    1.25e-4, 1e21,    1e22,      123e20,   1e5,
      100,      1e-300, 5e-324, 1.7e308, 0.3,     2.0 / 3, 1024.0,    0.125,    9007199254740993.0,
      16.0 / 60};
  // Below a power of two the next double is half as far away as above it, which is where a search
  // for the shortest digits goes wrong most easily.
  for (int e = -60; e <= 60; ++e) values.push_back(std::ldexp(1.0, e));  // powers of two: uneven neighbours
  std::mt19937_64 bits(20270104);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(bits());
    if (std::isfinite(d)) values.push_back(d);
    // Multiples of 1/64 from -15000 to just under 16250, each exact in a double.
    values.push_back(static_cast<double>(bits() % 2000000) / 64.0 - 15000.0);  // game-sized values
  }
  for (const double v : values)
    for (const FloatForm form : kForms) {
      if (form == FloatForm::Fixed && std::fabs(v) > 1e30) continue;  // hundreds of digits: covered below
      ASSERT_EQ(Printf(v, form), Library(v, form)) << v << " form " << static_cast<int>(form);
    }
  for (const double v : {1e300, -3.5e200}) EXPECT_EQ(Printf(v, FloatForm::Fixed), Library(v, FloatForm::Fixed));
  std::mt19937 fbits(7);
  // Floats need no limit on the fixed form, since the largest has only 39 digits.
  for (int i = 0; i < 20000; ++i) {
    const float f = std::bit_cast<float>(static_cast<uint32_t>(fbits()));
    if (!std::isfinite(f)) continue;
    for (const FloatForm form : kForms) ASSERT_EQ(Printf(f, form), Library(f, form)) << f;
  }
}

TEST(FloatChars, TooSmallBufferIsRefused) {
  char buf[3];
  // "1234.5" needs six characters and the buffer has three.
  EXPECT_EQ(FloatToCharsByPrintf(buf, buf + sizeof buf, 1234.5, FloatForm::Plain).ec, std::errc::value_too_large);
  EXPECT_EQ(FloatToChars(buf, buf + sizeof buf, 1234.5).ec, std::errc::value_too_large);
}

TEST(FloatChars, FixedReadsOnlyFixedNotation) {
  double v = -1;
  const std::string ok = "12.5x";
  auto r = FixedFromChars(ok.data(), ok.data() + ok.size(), v);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(v, 12.5);
  EXPECT_EQ(r.ptr, ok.data() + 4);
  // None of these starts with a number, so each must give an error and leave v at the -1 put there
  // beforehand.
  for (const std::string bad : {"", "x1", "-", "."}) {
    v = -1;
    EXPECT_NE(FixedFromChars(bad.data(), bad.data() + bad.size(), v).ec, std::errc()) << bad;
    EXPECT_EQ(v, -1);
  }
}

}  // namespace
}  // namespace engine
