/*
 * Awake takes the list of heads once, LateUpdate flies at the head numbered `i`, and trigger
 * contacts with enemies advance `i`. With no heads at all, the first LateUpdate removes the
 * shield.
 */
#include "game/powers/ShieldController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/SceneContract.h"

using namespace engine;

namespace {
constexpr float kSpeed = 20.0f;
}

void ShieldController::Describe(TypeBuilder<ShieldController>&) {}

void ShieldController::Awake() {
  for (SceneObject* head : world().FindAllWithTag(contract::tag::EnemyHead)) lstEnemies.emplace_back(head);
}

void ShieldController::LateUpdate() {
  // Also keeps the index below in range: with three heads, the third touch makes `i` 3 and the
  // shield goes.
  if (i >= static_cast<int>(lstEnemies.size())) {
    world().Destroy(gameObject());
    return;
  }
  // A head destroyed on the way leaves the shield where it is.
  const Ref<SceneObject>& head = lstEnemies[static_cast<size_t>(i)];
  if (!head) return;
  Transform& self = transform();
  self.SetRotation(LookRotation(head->transform().position() - self.position()));
  self.Translate(kForward * world().time().deltaTime * kSpeed);
}

void ShieldController::OnTriggerEnter(Collider& other) {
  // The enemy is not compared with the current head, so brushing past another one also counts.
  if (other.gameObject().CompareTag(contract::tag::Enemy)) i += 1;
}
