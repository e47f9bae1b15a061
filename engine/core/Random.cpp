#include "engine/core/Random.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Lemire-style multiply keeps the draw to one word and is unbiased enough for play.
  const uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r));
}

float Random::Range(float a, float b) {
  const double t = static_cast<double>(Next()) / 4294967295.0;  // [0, 1] inclusive
  return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

}  // namespace engine
