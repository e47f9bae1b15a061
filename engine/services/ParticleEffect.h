#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A burst or stream of particles, timed in game time. Effect copies read `duration` to know
// how long to live.
class ParticleEffect : public Component {
 public:
  float duration = 1;       // seconds one emission cycle lasts
  bool loop = false;        // a looping effect plays until stopped
  bool playOnAwake = true;  // play whenever it becomes active and enabled
  Color color;

  static void Describe(TypeBuilder<ParticleEffect>& b);

  // Starts from the beginning, also when already playing.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Game seconds since the last Play; 0 when stopped.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace engine
