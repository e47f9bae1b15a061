/*
 * Turns floating values into their shortest decimal text, by std::to_chars where the library has
 * it and by printf and strtod elsewhere; one macro picks the route for the general functions. The
 * printf route is compiled either way. It settles sign, nan, inf and zero first, because the digit
 * search needs a finite positive value, then searches for the digits, lays them out in the
 * requested form and copies the text into the caller's range.
 */
#include "engine/core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// libc++ before 14 declares the floating overloads deleted.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define FF_FLOAT_CHARCONV 0
#else
#define FF_FLOAT_CHARCONV 1
#endif

namespace engine {

namespace {

// The shortest significand digits of a finite non-zero value, and the power of ten of the first.
struct Shortest {
  // The point is implied after the first digit: 0.00125 is held as "125" with exponent -3.
  std::string digits;
  int exponent = 0;
};

// Keeps only the digits before the 'e', so "1.25e-03" gives "125" and -3.
Shortest Parse(const char* text) {  // "d.ddde±x"
  Shortest s;
  const char* e = std::strchr(text, 'e');
  for (const char* c = text; c < e; ++c)
    if (*c >= '0' && *c <= '9') s.digits.push_back(*c);
  s.exponent = std::atoi(e + 1);
  return s;
}

// A float is read by strtof directly, since going through double would round twice and could give
// a neighbouring float.
template <class F>
bool ReadsBack(const Shortest& s, F value) {
  const std::string text = s.digits.substr(0, 1) + "." + s.digits.substr(1) + "e" + std::to_string(s.exponent);
  const F back = sizeof(F) == 4 ? static_cast<F>(std::strtof(text.c_str(), nullptr))
                                : static_cast<F>(std::strtod(text.c_str(), nullptr));
  return back == value;
}

// One more in the last digit.
Shortest Up(Shortest s) {
  // Trailing nines turn to zeros and the digit before them takes the carry: "199" becomes "200".
  // When all are nines, "999" becomes "100" with the exponent one higher, so the number of digits
  // stays the same.
  size_t i = s.digits.size();
  while (i > 0 && s.digits[i - 1] == '9') s.digits[--i] = '0';
  if (i > 0) {
    ++s.digits[i - 1];
  } else {
    s.digits.insert(s.digits.begin(), '1');
    s.digits.pop_back();
    ++s.exponent;
  }
  return s;
}

// The fewest digits that read back as the value; of those, the nearest.
template <class F>
Shortest ShortestOf(F value) {
  // 9 significant digits identify any float and 17 any double, so the search below ends there at
  // the latest.
  constexpr int kMost = sizeof(F) == 4 ? 9 : 17;
  int binaryExponent = 0;
  // Below a power of two the neighbours are twice as near as above, so the nearest candidate can
  // miss where the one above it still reads back.
  const bool powerOfTwo = std::frexp(value, &binaryExponent) == F(0.5);
  char text[48];
  for (int precision = 1;; ++precision) {
    // The precision counts digits after the point, hence one less than the digits wanted. Widening
    // a float to double is exact and doesn't alter them.
    std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    const Shortest nearest = Parse(text);
    if (ReadsBack(nearest, value) || precision == kMost) return nearest;
    if (powerOfTwo) {
      const Shortest above = Up(nearest);
      if (ReadsBack(above, value)) return above;
    }
  }
}

// The exponent gets a sign and at least two digits: "125" with -3 gives "1.25e-03".
std::string Scientific(const Shortest& s) {
  std::string out(1, s.digits[0]);
  if (s.digits.size() > 1) out += "." + s.digits.substr(1);
  const int e = std::abs(s.exponent);
  out += s.exponent < 0 ? "e-" : "e+";
  if (e < 10) out += '0';
  return out + std::to_string(e);
}

// Integers whose shortest digits end before the units are written with their exact digits, as
// to_chars does ("%.0f" is exact), not padded with zeros.
template <class F>
std::string Fixed(F value, const Shortest& s) {
  const int n = static_cast<int>(s.digits.size()), e = s.exponent;
  // The double nearest 1e23 has the single shortest digit "1" but is written
  // "99999999999999991611392". The largest double has 309 digits, so the buffer holds any of them.
  if (e >= n) {
    char exact[400];
    const int written = std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(value));
    return std::string(exact, static_cast<size_t>(written));
  }
  // The remaining cases place the point by the exponent. For "125", exponent 2 gives "125", 1
  // gives "12.5", and -3 puts two zeros after the point for "0.00125".
  if (e == n - 1) return s.digits;
  if (e >= 0) return s.digits.substr(0, static_cast<size_t>(e + 1)) + "." + s.digits.substr(static_cast<size_t>(e + 1));
  return "0." + std::string(static_cast<size_t>(-e - 1), '0') + s.digits;
}

// Follows to_chars: no terminator is added, and a text that doesn't fit writes nothing and returns
// `last` with an error.
std::to_chars_result Write(char* first, char* last, const std::string& text) {
  if (text.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class F>
std::to_chars_result ByPrintf(char* first, char* last, F value, FloatForm form) {
  // signbit also sees the sign of zero, so negative zero comes out as "-0".
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return Write(first, last, text + "nan");
  if (std::isinf(value)) return Write(first, last, text + "inf");
  if (value == 0) return Write(first, last, text + "0");
  const F magnitude = std::fabs(value);
  const Shortest s = ShortestOf(magnitude);
  switch (form) {
    case FloatForm::Fixed: text += Fixed(magnitude, s); break;
    // Exponents from -4 to 5 stay fixed: 100000 is written out, 1000000 becomes "1e+06".
    case FloatForm::General: text += s.exponent >= -4 && s.exponent < 6 ? Fixed(magnitude, s) : Scientific(s); break;
    case FloatForm::Plain: {
      std::string fixed = Fixed(magnitude, s), scientific = Scientific(s);
      // The shorter text wins and a tie goes to fixed: 10000 stays as it is, 100000 becomes
      // "1e+05".
      text += fixed.size() <= scientific.size() ? fixed : scientific;
      break;
    }
  }
  return Write(first, last, text);
}

#if FF_FLOAT_CHARCONV
template <class F>
std::to_chars_result ByLibrary(char* first, char* last, F value, FloatForm form) {
  switch (form) {
    case FloatForm::Fixed: return std::to_chars(first, last, value, std::chars_format::fixed);
    case FloatForm::General: return std::to_chars(first, last, value, std::chars_format::general);
    // Plain uses the overload without a format, which picks the shorter notation itself.
    case FloatForm::Plain: break;
  }
  return std::to_chars(first, last, value);
}
#endif

}  // namespace

std::to_chars_result FloatToCharsByPrintf(char* first, char* last, double value, FloatForm form) {
  return ByPrintf(first, last, value, form);
}
// Kept apart from the double overload so that 0.1f gives "0.1"; widened first, it would need many
// more digits to read back.
std::to_chars_result FloatToCharsByPrintf(char* first, char* last, float value, FloatForm form) {
  return ByPrintf(first, last, value, form);
}

#if FF_FLOAT_CHARCONV
std::to_chars_result FloatToChars(char* first, char* last, double value, FloatForm form) {
  return ByLibrary(first, last, value, form);
}
std::to_chars_result FloatToChars(char* first, char* last, float value, FloatForm form) {
  return ByLibrary(first, last, value, form);
}
std::from_chars_result FixedFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::fixed);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, double value, FloatForm form) {
  return ByPrintf(first, last, value, form);
}
std::to_chars_result FloatToChars(char* first, char* last, float value, FloatForm form) {
  return ByPrintf(first, last, value, form);
}
std::from_chars_result FixedFromChars(const char* first, const char* last, double& value) {
  // strtod also reads exponents, hex and words: take only the leading [-]digits[.digits].
  const char* end = first;
  if (end < last && *end == '-') ++end;
  const char* digitsAt = end;
  while (end < last && *end >= '0' && *end <= '9') ++end;
  if (end < last && *end == '.') {
    ++end;
    while (end < last && *end >= '0' && *end <= '9') ++end;
  }
  // At least one digit is required: "-" and "." are refused, "5." and ".5" pass. `value` is left
  // untouched on failure.
  if (end == digitsAt || (end == digitsAt + 1 && *digitsAt == '.')) return {first, std::errc::invalid_argument};
  // The copy gives strtod the terminator the caller's range may lack, and ends the number where
  // the scan did: "12e3" reads as 12.
  const std::string text(first, end);
  // strtod sets errno only on failure, so an older error must be cleared first.
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(read)) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc()};
}
#endif

}  // namespace engine
