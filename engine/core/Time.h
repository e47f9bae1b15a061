#pragma once

namespace engine {

// Frame clock. The time scale is global: never clamped, and not reset by a scene load.
struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // game seconds per physics step
  static constexpr float kMaxRealFrame = 1.0f / 3.0f;

  float timeScale = 1.0f;
  float deltaTime = 0;          // real frame time (capped) times the time scale
  float unscaledDeltaTime = 0;  // real frame time (capped)
  double time = 0;              // game seconds since start
  double unscaledTime = 0;      // real seconds since start
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
