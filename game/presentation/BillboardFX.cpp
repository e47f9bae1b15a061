/*
 * Looks up the main camera's transform once at Start, then on each Update copies that camera's
 * facing and up direction onto its own object, doing nothing without a camera.
 */
#include "game/presentation/BillboardFX.h"

#include "engine/core/SceneObject.h"
#include "engine/services/Camera.h"

void BillboardFX::Describe(engine::TypeBuilder<BillboardFX>&) {}

void BillboardFX::Start() {
  if (engine::Camera* main = engine::Camera::Main(world())) camTransform = &main->transform();
}

void BillboardFX::Update() {
  if (!camTransform) return;
  const engine::Quat q = camTransform->rotation();
  transform().SetRotation(engine::LookRotation(q * engine::kForward, q * engine::kUp));
}
