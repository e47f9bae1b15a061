/*
 * Stores each pulse with its game time and frame before telling listeners, so they already find it
 * in the records; the free function does nothing in a world without haptics.
 */
#include "engine/services/Haptics.h"

#include "engine/core/World.h"

namespace engine {

const char* HapticPulseName(HapticPulse pulse) {
  switch (pulse) {
    case HapticPulse::Light: return "light";
    case HapticPulse::Medium: return "medium";
    case HapticPulse::Heavy: return "heavy";
    case HapticPulse::Success: return "success";
    case HapticPulse::Failure: return "failure";
  }
  // Reached only by a value outside the enumerators.
  return "light";
}

void Haptics::Pulse(HapticPulse pulse) {
  records.push_back({pulse, world_.time().time, world_.time().frameCount});
  pulsed.Raise(pulse);
}

void PlayHaptic(const World& world, HapticPulse pulse) {
  if (auto* h = world.GetSubsystem<Haptics>()) h->Pulse(pulse);
}

}  // namespace engine
