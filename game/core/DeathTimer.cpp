/*
 * Keeps a countdown on an object; reaching zero triggers nothing here.
 */
#include "game/core/DeathTimer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

void DeathTimer::Describe(engine::TypeBuilder<DeathTimer>& t) {
  t.Field("total", &DeathTimer::total)
      .Doc("seconds the timed death counts down from")
      .Range(0, 600)
      .Field("left", &DeathTimer::left)
      .Doc("seconds left before the hero falls; kept by the game while it plays")
      .Range(0, 600);
}

// A zero or negative time leaves a running countdown untouched. An existing timer is reused, so a
// restart adds no second component.
void DeathTimer::On(engine::SceneObject& who, float seconds) {
  if (seconds <= 0) return;
  DeathTimer* timer = who.GetComponent<DeathTimer>();
  if (!timer) timer = &who.AddComponent<DeathTimer>();
  timer->total = timer->left = seconds;
}

// Clamped, so 0.01 left minus 0.02 gives 0.
void DeathTimer::Update() { left = std::max(0.0f, left - world().time().deltaTime); }
