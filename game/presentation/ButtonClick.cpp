/*
 * Answers a press on an interactable button with a short-lived copy of the effect template.
 */
#include "game/presentation/ButtonClick.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/presentation/UiPoint.h"

void ButtonClick::Describe(engine::TypeBuilder<ButtonClick>& t) {
  t.Field("particles", &ButtonClick::particles).Doc("template of the effect of a press").Required();
}

void ButtonClick::OnPointerDown(const engine::PointerEvent& event) {
  auto* button = gameObject().GetComponent<engine::Button>();
  if (!button || !button->interactable || !particles) return;
  const engine::SceneObject* over = event.hit ? event.hit : &gameObject();
  // An element under a canvas gives its canvas point; without a canvas there is none, and the
  // plain transform position is used.
  const engine::Vec3 at = UiWorldPosition(*over).value_or(over->transform().position());
  engine::SceneObject& copy = world().Instantiate(*particles, at, engine::Quat(1, 0, 0, 0));
  world().Destroy(copy, kEffectLifetime);
}
