#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Seeded generator; the mapping to ranges is our own so runs match on every standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Uniform integer in [a, b); returns a when b <= a.
  int Range(int a, int b);
  // Uniform float in [a, b].
  float Range(float a, float b);
  uint32_t Next() { return static_cast<uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
