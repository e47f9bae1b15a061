#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"

namespace engine {

class World;

enum class HapticPulse { Light, Medium, Heavy, Success, Failure };
const char* HapticPulseName(HapticPulse pulse);  // "light", "medium", ...

struct HapticRecord {
  HapticPulse pulse;
  double time;  // game seconds
  long frame;
};

// Haptic pulses. Headless runs keep them in order; the window's vibration listens to `pulsed`.
class Haptics : public Subsystem {
 public:
  explicit Haptics(const World& world) : world_(world) {}
  void Pulse(HapticPulse pulse);

  std::vector<HapticRecord> records;
  Event<HapticPulse> pulsed;

 private:
  const World& world_;
};

// Gives a pulse through the world's Haptics, if it has one.
void PlayHaptic(const World& world, HapticPulse pulse);

}  // namespace engine
