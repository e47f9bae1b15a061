/*
 * An Explosion value passes from KillAndBlast or FellInSphere through BlastBodies to BlastBody,
 * where it becomes one impulse on one rigid body. Effect copies come from SpawnEffect, which books
 * their removal as it makes them, so callers keep no timer. Nothing is stored between calls.
 */
#include "game/powers/Blast.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/EnemyController.h"
#include "game/core/SceneContract.h"

using namespace engine;

namespace powers {

SceneObject* SpawnEffect(World& world, const Ref<SceneObject>& effect, Vec3 at, float lifetime, Quat rotation) {
  if (!effect) return nullptr;
  SceneObject& copy = world.Instantiate(*effect, at, rotation);
  world.Destroy(copy, lifetime);
  return &copy;
}

void EndWithEffect(SceneObject& object, const Ref<SceneObject>& effect, float lifetime, float delay) {
  World& world = object.world();
  SpawnEffect(world, effect, object.transform().position(), lifetime);
  world.Destroy(object, delay);
}

void BlastBody(Rigidbody& body, const Explosion& blast) {
  body.AddExplosionForce(blast.force, blast.centre, blast.radius, blast.upwards, ForceMode::Impulse);
}

void BlastBodies(SceneObject& object, const Explosion& blast) {
  // The impulse is applied per body and not shared out: an object with five bodies takes five,
  // each with the full force setting.
  for (Rigidbody* body : object.GetComponentsInChildren<Rigidbody>()) BlastBody(*body, blast);
}

void KillAndBlast(SceneObject& object, const Explosion& blast) {
  // Taken before the message because a receiver of "Dead" may remove the object; the test
  // afterwards keeps BlastBodies off a removed one.
  const Ref<SceneObject> alive(&object);
  object.world().SendMessage(object, contract::message::Dead);
  if (alive) BlastBodies(object, blast);
}

void FellInSphere(World& world, Vec3 centre, float reach, Vec3 propPush, const Explosion& enemyBlast) {
  for (Collider* c : PhysicsWorld::Of(world).OverlapSphere(centre, reach)) {
    const Ref<Collider> alive(c);
    // The list was gathered before the first kill, so a later collider may belong to an object
    // removed since.
    if (!alive) continue;
    SceneObject& o = c->gameObject();
    if (o.CompareTag(contract::tag::Props)) {
      auto* body = o.GetComponent<Rigidbody>();
      if (!body) return;
      // A kinematic body ignores forces, so this has to come before AddForce.
      body->SetIsKinematic(false);
      body->AddForce(propPush, ForceMode::Impulse);
    }
    if (o.CompareTag(contract::tag::Enemy)) {
      auto* enemy = o.GetComponent<EnemyController>();
      if (!enemy) return;
      enemy->Dead();
      BlastBodies(o, enemyBlast);
    }
  }
}

}  // namespace powers
