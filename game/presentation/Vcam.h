#pragma once
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

// Lets authored events switch the camera rig's animation state by name.
class Vcam : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Vcam>& t);

  void Start() override;
  // Plays state `ani` of the rig's controller at once.
  void AnimPlay(const std::string& ani);

 private:
  engine::Ref<engine::Animator> anim;
};
