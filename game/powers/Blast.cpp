#include "game/powers/Blast.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace powers {

SceneObject* SpawnEffect(World& world, const Ref<SceneObject>& effect, Vec3 at, float lifetime) {
  if (!effect) return nullptr;
  SceneObject& copy = world.Instantiate(*effect, at, Quat{1, 0, 0, 0});
  world.Destroy(copy, lifetime);
  return &copy;
}

void BlastBodies(SceneObject& object, float force, Vec3 centre, float radius, float upwardsModifier) {
  for (Rigidbody* body : object.GetComponentsInChildren<Rigidbody>())
    body->AddExplosionForce(force, centre, radius, upwardsModifier, ForceMode::Impulse);
}

}  // namespace powers
