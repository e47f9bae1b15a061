/*
 * Checks a clock that counts 100-nanosecond ticks from the start of year 1, and the spans and
 * calendar dates built on them. Tests replace the clock's time source and zone offset, so results
 * do not depend on the machine, except where the system zone or system time is itself under test.
 * The main path runs from UTC ticks to a local moment, then to a stored 64-bit value and back.
 * That value holds UTC with zone marks in its top two bits, so it can be read in another zone.
 */
#include "engine/services/Clock.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

namespace engine {
namespace {

// Expected values computed outside this code, in Python:
//   ticks(dt) = ((dt - datetime(1,1,1)).days * 86400 + (dt - datetime(1,1,1)).seconds) * 10**7
//   binary    = (ticks | 1 << 63) - (1 << 64)
struct BinaryCase {
  const char* name;
  int64_t utcTicks;
  // Positive is ahead of UTC, negative behind: -330 turns 23:59:59 UTC into 18:29:59 on the same
  // day.
  int offsetMinutes;
  CivilTime local;  // the wall clock at that offset
  int64_t binary;
};

// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }

// In the last case the ticks are 0, so only the top bit is set and the value is the smallest
// 64-bit integer. It is written as a subtraction because 9223372036854775808 does not fit the
// signed type before the minus is applied.
const BinaryCase kBinaryCases[] = {
    {"UnixEpochAtUtc", 621355968000000000, 0, {1970, 1, 1, 0, 0, 0, 0}, -8602016068854775808},
    // 2024-03-15 12:34:56 UTC
    {"Ahead2h", 638461028960000000, 120, {2024, 3, 15, 14, 34, 56, 0}, -8584911007894775808},
    // 2000-02-29 23:59:59 UTC: the wall clock stays on the leap day
    {"Behind5h30", 630874655990000000, -330, {2000, 2, 29, 18, 29, 59, 0}, -8592497380864775808},
    {"LastSecondOfYear9999", 3155378975990000000, 0, {9999, 12, 31, 23, 59, 59, 0}, -6067993060864775808},
    {"FirstTick", 0, 0, {1, 1, 1, 0, 0, 0, 0}, -9223372036854775807 - 1},
};

class ClockBinaryTest : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ClockBinaryTest, LocalMomentToBinaryAndBack) {
  const BinaryCase& c = GetParam();
  Clock clock;
  clock.SetFixedOffset(TimeSpan::FromMinutes(c.offsetMinutes));
  clock.SetFixedUtc(c.utcTicks);

  const DateTime now = clock.Now();
  EXPECT_EQ(now.civil(), c.local);
  const int64_t binary = clock.ToBinary(now);
  EXPECT_EQ(binary, c.binary);
  EXPECT_LT(binary, 0);                                    // bit 63: a local moment
  // The cast to unsigned keeps the right shift from copying the sign bit down, and the shift binds
  // tighter than the mask.
  EXPECT_EQ(static_cast<uint64_t>(binary) >> 62 & 1, 0u);  // bit 62 clear
  // The low 62 bits hold the UTC ticks, not the local ones, so the offset has to be taken off
  // before storing and added again on reading.
  EXPECT_EQ(static_cast<int64_t>(static_cast<uint64_t>(binary) & ((uint64_t{1} << 62) - 1)), c.utcTicks);

  const auto back = clock.FromBinary(binary);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->ticks, now.ticks);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Vectors, ClockBinaryTest, ::testing::ValuesIn(kBinaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClockTest, BinaryReadInAnotherZoneGivesThatZonesWallClock) {
  // Stored at +02:00 (2024-03-15 14:34:56 local), read back at -05:00.
  Clock writer;
  writer.SetFixedOffset(TimeSpan::FromMinutes(120));
  writer.SetFixedUtc(638461028960000000);
  const int64_t binary = writer.ToBinary(writer.Now());

  Clock reader;
  reader.SetFixedOffset(TimeSpan::FromMinutes(-300));
  const auto local = reader.FromBinary(binary);
  ASSERT_TRUE(local);
  // The stored moment is 12:34:56 UTC, and five hours behind that is 07:34:56. The writer's offset
  // leaves no trace in the value.
  EXPECT_EQ(local->civil(), (CivilTime{2024, 3, 15, 7, 34, 56, 0}));
}

TEST(ClockTest, FromBinaryRefusesValuesNoMomentHas) {
  Clock clock;
  clock.SetFixedOffset({});
  // Values are put together as unsigned, because shifting a one into the sign bit of a signed
  // number is best avoided. The zone marks are then simply combined with the ticks.
  const uint64_t local = uint64_t{1} << 63, utc = uint64_t{1} << 62;
  EXPECT_FALSE(clock.FromBinary(static_cast<int64_t>(local | utc)));                      // both zone bits
  EXPECT_FALSE(clock.FromBinary(static_cast<int64_t>(uint64_t(kMaxTicks) + 1)));          // past 9999
  EXPECT_FALSE(clock.FromBinary(static_cast<int64_t>(utc | (uint64_t(kMaxTicks) + 1))));  // UTC past 9999
  // The UTC and unzoned forms are read too.
  EXPECT_EQ(clock.FromBinary(static_cast<int64_t>(utc | 621355968000000000))->Year(), 1970);
  EXPECT_EQ(clock.FromBinary(621355968000000000)->ticks, 621355968000000000);
}

TEST(ClockTest, SystemZoneIsUsedWithoutAnInjectedOffset) {
  const char* old = getenv("TZ");
  // Copied at once, because the setenv below may invalidate the pointer from getenv. The pointer
  // itself still tells an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC-3", 1);  // POSIX sign: three hours ahead of UTC
  // Makes the C library read TZ again; the same call after restoring the variable puts the process
  // zone back for later tests.
  tzset();
  Clock clock;
  clock.SetFixedUtc(621355968000000000);
  EXPECT_EQ(clock.OffsetAt(621355968000000000), TimeSpan::FromHours(3));
  EXPECT_EQ(clock.Now().Hour(), 3);
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(ClockTest, ZoneWhoseOffsetChangesConvertsBothSidesOfTheChange) {
  // +01:00 until 2024-03-31 01:00 UTC, +02:00 from then on.
  const int64_t change = *TicksFromCivil({2024, 3, 31, 1, 0, 0, 0});
  Clock clock;
  // The source is asked with UTC ticks, so ToUtc, which starts from a wall clock, has to work out
  // which side of the change it is on.
  clock.SetOffsetSource([change](int64_t utc) { return TimeSpan::FromHours(utc < change ? 1 : 2); });
  // One tick before the change reads 01:59:59.9999999 and the change itself reads 03:00, so the
  // wall clock skips an hour. Thirty minutes later it is 03:30, which must come back as 01:30 UTC
  // and not 02:30.
  for (int64_t utc : {change - kTicksPerHour, change - 1, change, change + 30 * kTicksPerMinute}) {
    const DateTime local = clock.ToLocal(utc);
    EXPECT_EQ(clock.ToUtc(local), utc);
    EXPECT_EQ(clock.FromBinary(clock.ToBinary(local))->ticks, local.ticks);
  }
  EXPECT_EQ(clock.ToLocal(change).civil(), (CivilTime{2024, 3, 31, 3, 0, 0, 0}));
}

TEST(ClockTest, FixedClockAdvancesAndFollowsAnyOtherSource) {
  Clock clock;
  clock.SetFixedOffset({});
  clock.SetFixedUtc(*TicksFromCivil({2024, 1, 1, 23, 59, 30, 0}));
  // 23:59:30 plus 45 seconds crosses midnight into the next day at 00:00:15.
  clock.Advance(TimeSpan::FromSeconds(45));
  EXPECT_EQ(clock.Now().civil(), (CivilTime{2024, 1, 2, 0, 0, 15, 0}));
  int64_t t = 5 * kTicksPerSecond;
  // The lambda holds t by reference, so later changes to t show on the clock without setting the
  // source again.
  clock.SetSource([&t] { return t; });
  EXPECT_EQ(clock.UtcNowTicks(), 5 * kTicksPerSecond);
  t = -1;  // a source can never move the clock before year 1
  EXPECT_EQ(clock.UtcNowTicks(), 0);
  clock.SetSource({});
  EXPECT_GT(clock.Now().Year(), 2020);  // back on the system clock
}

struct SpanCase {
  const char* name;
  int64_t ticks;
  int minutes, seconds;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

// Components keep the sign and drop the larger units: 2 h 15 min 7 s has 15 minutes.
const SpanCase kSpanCases[] = {
    {"Zero", 0, 0, 0},
    {"TwoHours15Min7s", (2 * 3600 + 15 * 60 + 7) * kTicksPerSecond, 15, 7},
    {"Minus1Min5s", -65 * kTicksPerSecond, -1, -5},
    {"MinusAlmostASecond", -(kTicksPerSecond - 1), 0, 0},
    {"Minus59s999", -(60 * kTicksPerSecond - 1), 0, -59},
    {"MinusOneHourExactly", -3600 * kTicksPerSecond, 0, 0},
    {"Minus2h15m30s", -(2 * 3600 + 15 * 60 + 30) * kTicksPerSecond, -15, -30},
};

class TimeSpanTest : public ::testing::TestWithParam<SpanCase> {};

// Truncation makes a negated span the exact mirror of the positive one. For -65 s this gives -1
// minute and -5 seconds, where rounding down would give -2 and 55.
TEST_P(TimeSpanTest, MinutesAndSecondsTruncateTowardZero) {
  const SpanCase& c = GetParam();
  const TimeSpan span{c.ticks};
  EXPECT_EQ(span.Minutes(), c.minutes);
  EXPECT_EQ(span.Seconds(), c.seconds);
  EXPECT_EQ((-span).Minutes(), -c.minutes);
  EXPECT_EQ((-span).Seconds(), -c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Spans, TimeSpanTest, ::testing::ValuesIn(kSpanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeSpanTest, DifferenceOfMoments) {
  const DateTime start = *DateTime::FromCivil(2024, 12, 31, 23, 59, 0);
  const DateTime later = *DateTime::FromCivil(2025, 1, 1, 0, 0, 5);
  EXPECT_EQ((later - start).ticks, 65 * kTicksPerSecond);
  EXPECT_EQ((start - later).Seconds(), -5);
  EXPECT_EQ((start - later).Minutes(), -1);
  EXPECT_EQ(start + (later - start), later);
}

TEST(DateTimeTest, CalendarFieldsRoundTripAndInvalidDatesAreRefused) {
  // The last field counts ticks within the second, so 9999999 is its top value. The dates include
  // both ends of the range and 1600, a leap year because it divides by 400, unlike 1900.
  for (const CivilTime c :
       {CivilTime{1, 1, 1, 0, 0, 0, 0}, CivilTime{1600, 2, 29, 12, 0, 0, 1}, CivilTime{1900, 3, 1, 0, 0, 0, 0},
        CivilTime{2024, 2, 29, 23, 59, 59, 9999999}, CivilTime{9999, 12, 31, 23, 59, 59, 9999999}}) {
    const auto t = TicksFromCivil(c);
    ASSERT_TRUE(t) << c.year;
    EXPECT_EQ(CivilFromTicks(*t), c);
  }
  EXPECT_EQ(*TicksFromCivil({9999, 12, 31, 23, 59, 59, 9999999}), kMaxTicks);
  EXPECT_FALSE(DateTime::FromCivil(1900, 2, 29));  // not a leap year
  EXPECT_FALSE(DateTime::FromCivil(2023, 4, 31));
  EXPECT_FALSE(DateTime::FromCivil(0, 1, 1));
  EXPECT_FALSE(DateTime::FromCivil(10000, 1, 1));
  EXPECT_FALSE(DateTime::FromCivil(2024, 1, 1, 24, 0, 0));
  EXPECT_EQ(DateTime::FromCivil(2024, 3, 5, 7, 8, 9)->ToString(), "2024-03-05 07:08:09");
}

}  // namespace
}  // namespace engine
