#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One shake of the camera: a wobble of `amplitude` world units at `frequency` wobbles per
// second, dying away as exp(-decay * age).
struct ShakeWave {
  float amplitude = 0;
  float frequency = 0;
  float decay = 0;
};

// Sideways (x) and upward (y) displacement of a wave `age` real seconds after it began.
Vec2 ShakeOffsetAt(const ShakeWave& wave, float age);

// The shakes under way, aged in real time so a slowed game still shakes at full speed.
class ShakeStack {
 public:
  void Add(const ShakeWave& wave);
  void Advance(float realSeconds);
  // The sum of the live waves, in the camera's own right (x) and up (y) axes.
  Vec2 Offset() const;
  bool empty() const { return live_.empty(); }

 private:
  struct Live {
    ShakeWave wave;
    float age = 0;
  };
  std::vector<Live> live_;
};

}  // namespace engine
