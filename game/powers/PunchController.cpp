/*
 * Launch hands a new punch its target, and Start queues the self-burst under its message name.
 * Each physics step then moves the punch and turns it part of the way toward the target. An enemy
 * trigger, or on one level a prop collision, ends the flight through Burst, while the timer ends
 * it through AutoDestroy. The `once` flag links the enemy hit and the timer.
 */
#include "game/powers/PunchController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/services/Haptics.h"
#include "engine/services/MeshRenderer.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr float kSelfBurstDelay = 2.0f;
constexpr float kBurstLifetime = 3.0f;
constexpr int kPropLevel = 999;  // the one level where punches burst on props
}  // namespace

void PunchController::Describe(TypeBuilder<PunchController>& t) {
  t.Field("target", &PunchController::target)
      .Doc("what the punch flies at; set by the hero")
      .Field("explotion", &PunchController::explotion)
      .Doc("template of the burst where it hits")
      .Field("turnSpeed", &PunchController::turnSpeed)
      .Doc("how fast it turns toward its target, share of the angle per second")
      .Field("rocketFlySpeed", &PunchController::rocketFlySpeed)
      .Doc("flying speed, units per second");
  // Registered under the same constant that Start hands to Invoke, so the two names cannot drift
  // apart.
  t.Op(std::string(contract::message::AutoDestroy), &PunchController::AutoDestroy);
}

bool PunchController::Launch(SceneObject& punch, Transform* target, Transform&) {
  auto* fist = punch.GetComponent<PunchController>();
  if (!fist) return false;
  fist->target = Ref<Transform>(target);
  return true;
}

void PunchController::Start() { Invoke(std::string(contract::message::AutoDestroy), kSelfBurstDelay); }

void PunchController::FixedUpdate() {
  if (!target) return;
  const float dt = Time::kFixedDeltaTime;
  Transform& self = transform();
  // The step comes before the turn, so it follows the facing left by the previous physics step.
  self.Translate(kForward * rocketFlySpeed * dt);
  const Vec3 to = target->position() - self.position();
  if (glm::length(to) < 1e-6f) return;  // on the target: no direction to turn to
  // The factor is a share of the angle still left, so the turn slows as the fist lines up. With
  // turnSpeed 1 and a step of 0.02 s it would close 2% of that angle.
  self.SetRotation(Slerp(self.rotation(), LookRotation(glm::normalize(to)), turnSpeed * dt));
}

void PunchController::Burst() {
  // The object stays for another 3 s, so its mesh is hidden at once or the fist would remain
  // visible after its burst.
  if (auto* mesh = gameObject().GetComponentInChildren<MeshRenderer>()) mesh->Hide();
  powers::EndWithEffect(gameObject(), explotion, kBurstLifetime, kBurstLifetime);
}

void PunchController::OnTriggerEnter(Collider& other) {
  // Without the flag, a second enemy touched during those 3 s would set off another burst.
  if (once || !other.gameObject().CompareTag(contract::tag::Enemy)) return;
  once = true;
  PlayHaptic(world(), HapticPulse::Light);
  Burst();
}

void PunchController::OnCollisionEnter(const Collision& collision) {
  // The director is asked for its level only after it is known to be alive.
  if (!Links().DirectorAlive() || Links().director.idLevel() != kPropLevel) return;
  if (!collision.collider || !collision.collider->gameObject().CompareTag(contract::tag::Props)) return;
  Burst();
}

void PunchController::AutoDestroy() {
  // The timer queued in Start still fires after an enemy hit, and must not add a second burst.
  if (once) return;
  powers::EndWithEffect(gameObject(), explotion, kBurstLifetime);
}
