#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// 100-nanosecond ticks.
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// Ticks from 0001-01-01 00:00 to 1970-01-01 00:00 (proleptic Gregorian).
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// Last tick of 9999-12-31.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

// A signed length of time in ticks.
struct TimeSpan {
  int64_t ticks = 0;

  static constexpr TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
  static constexpr TimeSpan FromMinutes(int64_t m) { return {m * kTicksPerMinute}; }
  static constexpr TimeSpan FromHours(int64_t h) { return {h * kTicksPerHour}; }

  // Whole units of the span, modulo the next unit, truncated toward zero: both keep the sign.
  constexpr int Days() const { return static_cast<int>(ticks / kTicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks / kTicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks / kTicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks / kTicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks / 10'000 % 1000); }

  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }

  constexpr TimeSpan operator-() const { return {-ticks}; }
  constexpr TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
  constexpr TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

// Calendar fields of a moment.
struct CivilTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int tick = 0;  // ticks into the second
  bool operator==(const CivilTime&) const = default;
};

// Ticks of a calendar moment; nullopt for a date outside 0001-01-01 .. 9999-12-31 or an
// invalid field.
std::optional<int64_t> TicksFromCivil(const CivilTime& c);
// Calendar fields of a tick count in [0, kMaxTicks].
CivilTime CivilFromTicks(int64_t ticks);

// A local (wall clock) date and time.
struct DateTime {
  int64_t ticks = 0;

  // Nullopt for an invalid date.
  static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  CivilTime civil() const { return CivilFromTicks(ticks); }
  int Year() const { return civil().year; }
  int Month() const { return civil().month; }
  int Day() const { return civil().day; }
  int Hour() const { return civil().hour; }
  int Minute() const { return civil().minute; }
  int Second() const { return civil().second; }
  // "YYYY-MM-DD hh:mm:ss".
  std::string ToString() const;

  DateTime operator+(TimeSpan s) const { return {ticks + s.ticks}; }
  DateTime operator-(TimeSpan s) const { return {ticks - s.ticks}; }
  TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
  auto operator<=>(const DateTime&) const = default;
};

}  // namespace engine
