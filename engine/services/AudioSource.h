#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"

namespace engine {

// Plays clips at its object. Output goes to the world's AudioRecorder when there is one.
class AudioSource : public Component {
 public:
  Ref<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;  // play `clip` whenever the source becomes active and enabled
  float volume = 1;          // used clamped to [0, 1]

  static void Describe(TypeBuilder<AudioSource>& b);

  // Plays `clip` from its start, replacing what Play started before. No clip: nothing.
  void Play();
  void Stop();
  // Plays `oneShot` once on top of anything playing; `clip`, `loop` and isPlaying are untouched.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
  void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1) { PlayOneShot(oneShot.get(), volumeScale); }
  // Whether the clip Play started is still sounding (real time, so time stops do not hold it).
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Send(SoundRecord::Kind kind, const AudioClip* c, float gain);
  bool playing_ = false;
  double startedAt_ = 0;  // real seconds
  float playingLength_ = 0;
  bool playingLoop_ = false;
};

}  // namespace engine
