// Small shared steps of the power effects: a timed effect copy, blasting the bodies of a caught
// object, and felling what a sphere holds.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Rigidbody;
class World;
}  // namespace engine

namespace powers {

// An explosion impulse: its force, centre, radius and upward modifier.
struct Explosion {
  float force = 0;
  engine::Vec3 centre{0, 0, 0};
  float radius = 0;
  float upwards = 0;
};

// A copy of `effect` at `at`, removed `lifetime` game seconds later; null when there is no
// effect template, so the caller can stop there.
engine::SceneObject* SpawnEffect(engine::World& world, const engine::Ref<engine::SceneObject>& effect, engine::Vec3 at,
                                 float lifetime, engine::Quat rotation = engine::Quat{1, 0, 0, 0});

// The end of a flying effect: a copy of `effect` where `object` stands, for `lifetime` game
// seconds, and `object` itself removed `delay` game seconds from now (at the end of this frame
// by default).
void EndWithEffect(engine::SceneObject& object, const engine::Ref<engine::SceneObject>& effect, float lifetime,
                   float delay = 0);

void BlastBody(engine::Rigidbody& body, const Explosion& blast);
// The explosion on every rigid body on `object` and below it (active ones).
void BlastBodies(engine::SceneObject& object, const Explosion& blast);
// Sends "Dead" to `object` (a receiver is required), then blasts its bodies unless the
// receiver removed it.
void KillAndBlast(engine::SceneObject& object, const Explosion& blast);

// Fells what a sphere holds, collider by collider in the order returned: a "Props" collider's
// own body turns dynamic and takes the impulse `propPush`; an "Enemy" collider's controller
// dies and its bodies take `enemyBlast`. A prop without a body, or an "Enemy" collider away
// from its controller, ends the walk there.
void FellInSphere(engine::World& world, engine::Vec3 centre, float reach, engine::Vec3 propPush,
                  const Explosion& enemyBlast);

}  // namespace powers
