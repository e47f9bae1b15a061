/*
 * Keeps the playing state of an effect as a flag and a start time. Nothing here is updated per
 * frame: time and isPlaying work out their answers from the world clock when asked. Enabling may
 * start the effect, and disabling clears the flag.
 */
#include "engine/services/ParticleEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& b) {
  b.Field("duration", &ParticleEffect::duration)
      .Doc("seconds one emission cycle lasts")
      .Field("loop", &ParticleEffect::loop)
      .Doc("emits again each cycle until stopped");
  b.Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Doc("plays whenever it becomes active and enabled")
      .Field("color", &ParticleEffect::color)
      .Doc("colour of the particles");
  b.Op("Play", &ParticleEffect::Play).Op("Stop", &ParticleEffect::Stop);
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() { playing_ = false; }

void ParticleEffect::Play() {
  if (!isActiveAndEnabled()) return;
  playing_ = true;
  startedAt_ = world().time().time;
}

void ParticleEffect::Stop() { playing_ = false; }

float ParticleEffect::time() const {
  if (!playing_) return 0;
  return static_cast<float>(world().time().time - startedAt_);
}

bool ParticleEffect::isPlaying() const {
  if (!playing_) return false;
  // Without loop, duration 2 and a start at 10 read false from 12 on, though playing_ stays set.
  return loop || time() < duration;
}

}  // namespace engine
