#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Subsystem.h"
#include "engine/services/DateTime.h"

namespace engine {

class World;

// Wall clock and time zone: local date and time, UTC ticks and the 64-bit binary form of a
// local moment. Both the clock and the zone offset can be replaced for tests and for
// deterministic headless runs.
class Clock : public Subsystem {
 public:
  using UtcSource = std::function<int64_t()>;                 // UTC ticks now
  using OffsetSource = std::function<TimeSpan(int64_t utc)>;  // local minus UTC at that moment

  // The system clock and the system time zone.
  Clock() = default;

  DateTime Now() const { return ToLocal(UtcNowTicks()); }
  int64_t UtcNowTicks() const;

  // Stops the clock at `utcTicks`; Advance moves it.
  void SetFixedUtc(int64_t utcTicks);
  void Advance(TimeSpan by);
  // Reads "now" from `source` (empty: back to the system clock).
  void SetSource(UtcSource source);
  // Runs from `startUtc` with the world's real time since start, so runs repeat exactly.
  void FollowWorld(const World& world, int64_t startUtc);
  void SetFixedOffset(TimeSpan offset);
  void SetOffsetSource(OffsetSource source);  // empty: back to the system time zone

  TimeSpan OffsetAt(int64_t utcTicks) const;
  DateTime ToLocal(int64_t utcTicks) const;
  int64_t ToUtc(DateTime local) const;

  // Bits 0-61 the moment in UTC ticks, bit 62 clear, bit 63 set (so the value is negative).
  int64_t ToBinary(DateTime local) const;
  // The local moment of a binary form (UTC and unzoned forms are accepted too); nullopt for
  // a value no moment has.
  std::optional<DateTime> FromBinary(int64_t binary) const;

 private:
  std::optional<int64_t> fixedUtc_;
  UtcSource source_;
  OffsetSource offset_;
};

}  // namespace engine
