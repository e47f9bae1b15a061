#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerDown.h"

// A press effect where a finger presses its button, only while the button takes input.
class ButtonClick : public engine::Behaviour, public engine::PointerDownReceiver {
 public:
  static void Describe(engine::TypeBuilder<ButtonClick>& t);

  engine::Ref<engine::SceneObject> particles;  // level data: the press effect template

  static constexpr float kEffectLifetime = 2.0f;

  void OnPointerDown(const engine::PointerEvent& event) override;
};
