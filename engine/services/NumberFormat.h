#pragma once
#include <concepts>
#include <cstdint>
#include <string>

namespace engine {

// Plain decimal text: integers as digits with a leading '-', floating values as the shortest
// text that reads back as the same value ("1250", "0.5", "-3.25"), with no exponent below
// 1e15. A float is written as a float ("0.1", not the digits of its double widening).
// Non-finite values read "NaN", "Infinity" and "-Infinity".
std::string FormatDecimal(int64_t value);
std::string FormatDecimal(double value);
std::string FormatDecimal(float value);
template <std::integral T>
std::string FormatDecimal(T value) {
  return FormatDecimal(static_cast<int64_t>(value));
}

// The value rounded half away from zero to a whole number, with ',' between groups of three
// digits and a leading '-' for negatives ("1,250", "-1,250"). A value that rounds to zero
// reads "0", never "-0".
std::string FormatN0(double value);

}  // namespace engine
