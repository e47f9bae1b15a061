/*
 * Moves the hook toward destino frame by frame until it is within the park distance or a container
 * stops it. The collision handler then hands the motion to physics, and stop keeps Update from
 * moving it again.
 */
#include "game/powers/GrapController.h"

#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Haptics.h"
#include "game/core/SceneContract.h"

using namespace engine;

namespace {
constexpr float kSpeed = 20.0f;
constexpr float kParkDistance = 0.5f;
}  // namespace

void GrapController::Describe(TypeBuilder<GrapController>& t) {
  t.Field("destino", &GrapController::destino).Doc("the pulley point the hook flies to; set by the hero");
}

void GrapController::Update() {
  if (stop || !destino) return;
  Transform& self = transform();
  const Vec3 to = destino->position() - self.position();
  const float d = glm::length(to);
  // Almost on the point the division is skipped and the last direction kept.
  if (d > 1e-6f) direction = to / d;
  // At 60 frames a second a step is about 0.33 units, shorter than the park distance.
  if (d > kParkDistance) self.Translate(direction * world().time().deltaTime * kSpeed);
}

void GrapController::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(contract::tag::Container)) return;
  if (auto* body = gameObject().GetComponent<Rigidbody>()) {
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
  } else {
    return;
  }
  PlayHaptic(world(), HapticPulse::Light);
  stop = true;
}
