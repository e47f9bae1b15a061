/*
 * Turns play and stop calls into records for the world's AudioRecorder, and tracks whether the
 * last Play is still sounding. Play stores the start time, length and loop flag, and isPlaying
 * works from these alone, so it also answers without a recorder. Enabling may start the clip;
 * disabling stops it.
 */
#include "engine/services/AudioSource.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip)
      .Doc("the sound this source plays")
      .Field("loop", &AudioSource::loop)
      .Doc("plays again from the start when it ends")
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Doc("plays the clip whenever the source becomes active and enabled")
      .Field("volume", &AudioSource::volume)
      .Doc("loudness, 0 (silent) to 1")
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
  const AudioClip* c = clip.get();
  if (!c) return;
  playing_ = true;
  // Copied at the start, so changing loop or clip later does not alter what isPlaying reports.
  playingLoop_ = loop;
  playingLength_ = c->length();
  startedAt_ = world().time().unscaledTime;
  Send(SoundRecord::Kind::Play, c, 1);
}

void AudioSource::Stop() {
  // playing_ stays set after a clip runs out, so stopping then still sends a record.
  if (!playing_) return;
  playing_ = false;
  Send(SoundRecord::Kind::Stop, nullptr, 1);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  Send(SoundRecord::Kind::OneShot, oneShot, volumeScale);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return playingLoop_ || world().time().unscaledTime - startedAt_ < playingLength_;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Send(SoundRecord::Kind kind, const AudioClip* c, float gain) {
  auto* recorder = world().GetSubsystem<AudioRecorder>();
  if (!recorder) return;
  SoundRecord r;
  r.kind = kind;
  if (c) r.clip = c->name();
  r.object = gameObject().name();
  r.time = world().time().time;
  r.frame = world().time().frameCount;
  // NaN volumes from data count as silent rather than spreading into the mix.
  const float v = volume * gain;
  // Volume 0.8 with gain 2 gives 1.6, recorded as 1.
  r.volume = v > 0 ? std::min(v, 1.0f) : 0.0f;
  r.loop = r.kind == SoundRecord::Kind::Play && loop;
  recorder->Record(std::move(r));
}

}  // namespace engine
