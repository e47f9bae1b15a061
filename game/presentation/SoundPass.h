#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioSource.h"

// The pass sound: success pulse and `pass`, or, once a wrong option was marked in this
// level, failure pulse and `lose`.
class SoundPass : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SoundPass>& t);

  engine::Ref<engine::AudioClip> pass;  // level data
  engine::Ref<engine::AudioClip> lose;  // level data

  void Start() override;
  void PlaySound();

 private:
  engine::Ref<engine::AudioSource> audio;
};
