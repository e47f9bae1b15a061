#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/AudioClip.h"

// Plays one random clip of its set once, at its object's first frame.
class AudioPlay : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<AudioPlay>& t);

  std::vector<engine::Ref<engine::AudioClip>> clips;  // level data

  void Start() override;
};
