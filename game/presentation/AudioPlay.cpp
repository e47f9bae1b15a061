/*
 * Picks one clip at random when the object starts and plays it through the audio source on the
 * same object.
 */
#include "game/presentation/AudioPlay.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AudioSource.h"

void AudioPlay::Describe(engine::TypeBuilder<AudioPlay>& t) {
  t.Field("clips", &AudioPlay::clips).Doc("sounds, one picked at random and played once at the first frame");
}

void AudioPlay::Start() {
  // An empty set leaves no index to draw, so the object stays silent without an error.
  if (clips.empty()) return;
  const int pick = world().random().Range(0, static_cast<int>(clips.size()));
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  if (!source) {
    engine::LogError("AudioPlay '" + gameObject().name() + "': no audio source on its object");
    return;
  }
  source->PlayOneShot(clips[static_cast<size_t>(pick)]);
}
