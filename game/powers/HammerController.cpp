/*
 * Does its felling once, in Start, through FellInSphere; after that LateUpdate only turns the
 * object, and the flight itself comes from the impulse given in Launch.
 */
#include "game/powers/HammerController.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr Vec3 kThrow{20, 0, 0};
constexpr float kReach = 10.0f;
constexpr Vec3 kPropPush{5, 0, 0};
constexpr float kEnemyForce = 20.0f;
constexpr float kEnemyRadius = 20.0f;
constexpr float kUpwardsModifier = 50.0f;
constexpr Vec3 kSpinPerFrame{10, 0, 0};  // degrees about its own x, per frame whatever its length
}  // namespace

void HammerController::Describe(TypeBuilder<HammerController>&) {}

bool HammerController::Launch(SceneObject& hammer, Transform*, Transform&) {
  if (auto* body = hammer.GetComponent<Rigidbody>()) body->AddForce(kThrow, ForceMode::Impulse);
  return true;
}

void HammerController::Start() {
  const Vec3 centre = transform().position();
  // The explosion radius of 20 is twice the reach, so an enemy body 10 units away is still well
  // inside the blast.
  powers::FellInSphere(world(), centre, kReach, kPropPush, {kEnemyForce, centre, kEnemyRadius, kUpwardsModifier});
}

void HammerController::LateUpdate() { transform().Rotate(kSpinPerFrame); }
