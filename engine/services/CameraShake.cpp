#include "engine/services/CameraShake.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Below this share of its amplitude a wave is gone.
constexpr float kFaded = 0.01f;
// Waves beyond this many are dropped oldest first, so a chain of blasts stays bounded.
constexpr size_t kMaxLive = 8;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

Vec2 ShakeOffsetAt(const ShakeWave& wave, float age) {
  if (age < 0 || wave.amplitude <= 0) return {0, 0};
  const float envelope = wave.amplitude * std::exp(-wave.decay * age);
  const float phase = kTwoPi * wave.frequency * age;
  // Unrelated rates on the two axes keep the path from tracing a line.
  return {envelope * std::sin(phase), envelope * std::sin(phase * 1.37f + 1.1f) * 0.8f};
}

void ShakeStack::Add(const ShakeWave& wave) {
  if (wave.amplitude <= 0) return;
  if (live_.size() >= kMaxLive) live_.erase(live_.begin());
  live_.push_back({wave, 0});
}

void ShakeStack::Advance(float realSeconds) {
  for (Live& l : live_) l.age += realSeconds;
  std::erase_if(live_, [](const Live& l) {
    return l.wave.decay <= 0 ? l.age > 1.0f / kFaded : std::exp(-l.wave.decay * l.age) < kFaded;
  });
}

Vec2 ShakeStack::Offset() const {
  Vec2 sum{0, 0};
  for (const Live& l : live_) sum += ShakeOffsetAt(l.wave, l.age);
  return sum;
}

}  // namespace engine
