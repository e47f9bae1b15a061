#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

// A death on its way: the game seconds until it comes, so the window can show a ticking mark
// over the one it awaits. Added to that character's root when the countdown starts.
class DeathTimer : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<DeathTimer>& t);

  float total = 0;
  float left = 0;

  // Starts (or restarts) a countdown of `seconds` on `who`.
  static void On(engine::SceneObject& who, float seconds);
  bool ticking() const { return left > 0; }

  void Update() override;
};
