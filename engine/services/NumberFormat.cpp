#include "engine/services/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/FloatChars.h"

namespace engine {

namespace {

template <class F>
std::string FormatFloating(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // also for -0: a player never sees "-0"
  char buf[64];
  const F magnitude = std::fabs(value);
  const auto format = magnitude < F(1e15) && magnitude >= F(1e-5) ? FloatForm::Fixed : FloatForm::General;
  const auto r = FloatToChars(buf, buf + sizeof buf, value, format);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string FormatDecimal(int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string FormatDecimal(double value) { return FormatFloating(value); }
std::string FormatDecimal(float value) { return FormatFloating(value); }

std::string FormatN0(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  const double rounded = std::round(value);  // half away from zero
  if (rounded == 0) return "0";
  // Digits of the rounded magnitude as printed (exactly), not an integer cast: values beyond the
  // 64-bit range must format, not overflow.
  char digits[400];
  const int written = std::snprintf(digits, sizeof digits, "%.0f", std::fabs(rounded));
  const std::string_view d(digits, static_cast<size_t>(written));
  std::string out;
  out.reserve(d.size() + d.size() / 3 + 1);
  if (rounded < 0) out.push_back('-');
  for (size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(d[i]);
  }
  return out;
}

}  // namespace engine
