/*
 * Passes a hit along a wall. Loosen retags the brick and frees its body, Burst adds an explosion
 * impulse and a timed removal, and the two callbacks choose what to do by the other object's tag.
 * Once retagged, a brick loosens the bricks it strikes in turn.
 */
#include "game/props/BricksController.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SceneContract.h"

using namespace engine;

void BricksController::Describe(TypeBuilder<BricksController>& t) { (void)t; }

Rigidbody* BricksController::Loosen() {
  SceneObject& self = gameObject();
  self.SetTag(std::string(contract::tag::Wall));
  Rigidbody* body = self.GetComponent<Rigidbody>();
  if (!body) return nullptr;
  // Must be read before the body is freed; a hit on a brick that is already loose adds no second
  // record.
  if (body->isKinematic()) world().runLog().Add("loose", {{"object", self.name()}});
  body->SetIsKinematic(false);
  return body;
}

void BricksController::Burst(Vec3 centre) {
  Rigidbody* body = Loosen();
  if (!body) return;
  body->AddExplosionForce(kBurstForce, centre, kBurstRadius, kBurstUpwards, ForceMode::Impulse);
  // Loosen does not schedule the removal, so the paths that push the brick do it themselves.
  world().Destroy(gameObject(), kLifetime);
}

void BricksController::OnCollisionEnter(const Collision& collision) {
  const SceneObject* other = collision.gameObject.get();
  if (!other) return;
  if (other->CompareTag(contract::tag::Wall)) {
    if (Rigidbody* body = Loosen()) {
      if (collision.contacts.empty()) return;
      // The force is the contact position times 0.25: a contact at (4, 2, 0) pushes with (1, 0.5,
      // 0).
      body->AddForce(collision.contacts.front().point * kWallPush, ForceMode::Force);
      world().Destroy(gameObject(), kLifetime);
    }
  }
  if (other->CompareTag(contract::tag::Hulk) && !collision.contacts.empty()) Burst(collision.contacts.front().point);
}

void BricksController::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(contract::tag::Power)) return;
  // A trigger overlap brings no contact points, so the point of the other collider nearest to the
  // brick serves as the blast centre.
  Burst(other.ClosestPoint(transform().position()));
}
