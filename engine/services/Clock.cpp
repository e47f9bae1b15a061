#include "engine/services/Clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/World.h"

namespace engine {

namespace {

constexpr uint64_t kLocalFlag = uint64_t{1} << 63;
constexpr uint64_t kUtcFlag = uint64_t{1} << 62;
constexpr uint64_t kTickMask = kUtcFlag - 1;
constexpr int64_t kTickWrap = int64_t{1} << 62;

int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t); }

TimeSpan SystemOffset(int64_t utcTicks) {
  const std::time_t seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return {};
  return {static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond};
}

}  // namespace

int64_t Clock::UtcNowTicks() const {
  if (fixedUtc_) return *fixedUtc_;
  if (source_) return ClampTicks(source_());
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  return kUnixEpochTicks + ns.count() / 100;
}

void Clock::SetFixedUtc(int64_t utcTicks) { fixedUtc_ = ClampTicks(utcTicks); }

void Clock::Advance(TimeSpan by) { fixedUtc_ = ClampTicks(UtcNowTicks() + by.ticks); }

void Clock::SetSource(UtcSource source) {
  fixedUtc_.reset();
  source_ = std::move(source);
}

void Clock::FollowWorld(const World& world, int64_t startUtc) {
  SetSource(
      [&world, startUtc] { return startUtc + static_cast<int64_t>(world.time().unscaledTime * kTicksPerSecond); });
}

void Clock::SetFixedOffset(TimeSpan offset) {
  offset_ = [offset](int64_t) { return offset; };
}

void Clock::SetOffsetSource(OffsetSource source) { offset_ = std::move(source); }

TimeSpan Clock::OffsetAt(int64_t utcTicks) const { return offset_ ? offset_(utcTicks) : SystemOffset(utcTicks); }

DateTime Clock::ToLocal(int64_t utcTicks) const { return {ClampTicks(utcTicks + OffsetAt(utcTicks).ticks)}; }

int64_t Clock::ToUtc(DateTime local) const {
  // The offset depends on the UTC moment we are looking for: guess with the local ticks, then
  // correct once (enough for any zone whose offset changes at most once within a day).
  const int64_t guess = local.ticks - OffsetAt(local.ticks).ticks;
  return local.ticks - OffsetAt(guess).ticks;
}

int64_t Clock::ToBinary(DateTime local) const {
  int64_t utc = ToUtc(local);
  // A local moment just after year 1 in a zone ahead of UTC has negative UTC ticks; they are
  // kept as 62-bit two's complement.
  if (utc < 0) utc += kTickWrap;
  return static_cast<int64_t>(static_cast<uint64_t>(utc) | kLocalFlag);
}

std::optional<DateTime> Clock::FromBinary(int64_t binary) const {
  const auto bits = static_cast<uint64_t>(binary);
  int64_t ticks = static_cast<int64_t>(bits & kTickMask);
  if (bits & kLocalFlag) {
    if (bits & kUtcFlag) return std::nullopt;
    if (ticks > kMaxTicks) ticks -= kTickWrap;
    if (ticks < -kTicksPerDay || ticks > kMaxTicks) return std::nullopt;
    return ToLocal(ticks);
  }
  if (ticks > kMaxTicks) return std::nullopt;
  if (bits & kUtcFlag) return ToLocal(ticks);
  return DateTime{ticks};  // no zone: the wall clock value as stored
}

}  // namespace engine
