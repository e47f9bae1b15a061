#include "game/powers/HammerController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/EnemyController.h"
#include "game/core/SceneContract.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr float kReach = 10.0f;
constexpr Vec3 kPropPush{5, 0, 0};
constexpr float kEnemyForce = 20.0f;
constexpr float kEnemyRadius = 20.0f;
constexpr float kUpwardsModifier = 50.0f;
constexpr Vec3 kSpinPerFrame{10, 0, 0};  // degrees about its own x, per frame whatever its length
}  // namespace

void HammerController::Describe(TypeBuilder<HammerController>&) {}

void HammerController::Start() {
  const Vec3 centre = transform().position();
  for (Collider* c : PhysicsWorld::Of(world()).OverlapSphere(centre, kReach)) {
    const Ref<Collider> alive(c);
    if (!alive) continue;
    SceneObject& o = c->gameObject();
    if (o.CompareTag(contract::tag::Props)) {
      auto* body = o.GetComponent<Rigidbody>();
      if (!body) return;
      body->isKinematic = false;
      body->AddForce(kPropPush, ForceMode::Impulse);
    }
    if (o.CompareTag(contract::tag::Enemy)) {
      // An "Enemy" collider away from its controller ends the blast there.
      auto* enemy = o.GetComponent<EnemyController>();
      if (!enemy) return;
      enemy->Dead();
      powers::BlastBodies(o, kEnemyForce, centre, kEnemyRadius, kUpwardsModifier);
    }
  }
}

void HammerController::LateUpdate() { transform().Rotate(kSpinPerFrame); }
