/*
 * Converts between tick counts and calendar fields, going through whole days counted from 1970 in
 * both directions. DaysFromCivil and CivilFromDays are inverses that start the year in March, and
 * kEpochDays moves their origin to 0001-01-01, where ticks begin. TicksFromCivil rejects bad
 * fields, while CivilFromTicks clamps bad tick counts, so formatting and field access get a real
 * date.
 */
#include "engine/services/DateTime.h"

#include <cstdio>

namespace engine {

namespace {

constexpr int64_t kEpochDays = kUnixEpochTicks / kTicksPerDay;  // 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, so a leap day falls last and one
  // formula gives the month starts. 1970-01-01 becomes year 1969, day 306, and 4 * 146097 + 135080
  // - 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so that dividing by 365 cannot overshoot: the last day of an era,
  // 146096, gives (146096 - 100 + 4 - 1) / 365 = 399, where without the last term it would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<int64_t> TicksFromCivil(const CivilTime& c) {
  // The month is checked before DaysInMonth uses it as an array index.
  if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12) return std::nullopt;
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return std::nullopt;
  if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59) return std::nullopt;
  if (c.tick < 0 || c.tick >= kTicksPerSecond) return std::nullopt;
  const int64_t days = DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + kEpochDays;
  return days * kTicksPerDay + c.hour * kTicksPerHour + c.minute * kTicksPerMinute + c.second * kTicksPerSecond +
         c.tick;
}

CivilTime CivilFromTicks(int64_t ticks) {
  // DateTime arithmetic is unchecked, so a sum can leave the range; it then shows as the first or
  // last moment.
  if (ticks < 0) ticks = 0;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  CivilTime c;
  CivilFromDays(ticks / kTicksPerDay - kEpochDays, c.year, c.month, c.day);
  const int64_t inDay = ticks % kTicksPerDay;
  c.hour = static_cast<int>(inDay / kTicksPerHour);
  c.minute = static_cast<int>(inDay / kTicksPerMinute % 60);
  c.second = static_cast<int>(inDay / kTicksPerSecond % 60);
  c.tick = static_cast<int>(inDay % kTicksPerSecond);
  return c;
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
  const auto t = TicksFromCivil({year, month, day, hour, minute, second, 0});
  if (!t) return std::nullopt;
  return DateTime{*t};
}

std::string DateTime::ToString() const {
  const CivilTime c = civil();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
  return buf;
}

}  // namespace engine
