#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

// A struck figure's flash: the window tints the character it sits on while frames are left.
// Added to the character's root when it is first hit.
class HitFlash : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<HitFlash>& t);

  engine::Color color{1, 1, 1, 1};
  int framesLeft = 0;

  // Starts (or restarts) a flash of `frames` frames on `who`.
  static void On(engine::SceneObject& who, engine::Color color, int frames);
  bool lit() const { return framesLeft > 0; }

  void Update() override;
};
