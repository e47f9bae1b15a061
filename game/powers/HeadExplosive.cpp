/*
 * Holds the bomb at a fixed velocity until a contact, then shakes, blasts the surroundings and
 * replaces the bomb with an effect. InstantiateCollisions does the blast alone and is also
 * registered as an op; removing the bomb is left to OnCollisionEnter.
 */
#include "game/powers/HeadExplosive.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr Vec3 kFlight{20, 0, 0};
constexpr float kUpwardsModifier = 20.0f;
constexpr float kPropForceFactor = 2.0f;
constexpr float kBlastLifetime = 4.0f;
}  // namespace

void HeadExplosive::Describe(TypeBuilder<HeadExplosive>& t) {
  t.Field("radius", &HeadExplosive::radius)
      .Doc("blast radius, units")
      .Field("power", &HeadExplosive::power)
      .Doc("explosion force on characters; props get twice this")
      .Field("explotionFX", &HeadExplosive::explotionFX)
      .Doc("template of the explosion effect");
  t.Op("InstantiateCollisions", &HeadExplosive::InstantiateCollisions);
}

void HeadExplosive::FixedUpdate() {
  // Reset every step, vertical speed included: the bomb flies level.
  if (auto* body = gameObject().GetComponent<Rigidbody>()) body->SetVelocity(kFlight);
}

void HeadExplosive::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(contract::tag::Player)) return;
  if (collision.collider) Log(collision.collider->gameObject().name());
  Links().Shake(Impact::explosion);
  // The blast is centred on the bomb's own transform, so it runs before the bomb is ended.
  InstantiateCollisions();
  powers::EndWithEffect(gameObject(), explotionFX, kBlastLifetime);
}

void HeadExplosive::InstantiateCollisions() {
  const Vec3 centre = transform().position();
  for (Collider* c : PhysicsWorld::Of(world()).OverlapSphere(centre, radius)) {
    // The list of colliders is fixed before the walk, and a kill earlier in it may have removed
    // the owner of a later one, so each is tested before use.
    const Ref<Collider> alive(c);
    if (!alive) continue;
    SceneObject& o = c->gameObject();
    if (o.CompareTag(contract::tag::Enemy) || o.CompareTag(contract::tag::Hulk)) {
      powers::KillAndBlast(o, {power, centre, radius, kUpwardsModifier});
    } else if (o.CompareTag(contract::tag::Props) || o.CompareTag(contract::tag::DeadProp)) {
      // A DeadProp becomes a Props object again, so later tests for that tag match it too.
      o.SetTag(std::string(contract::tag::Props));
      auto* body = o.GetComponent<Rigidbody>();
      if (!body) return;  // a prop without a body ends the blast there
      // A kinematic body does not respond to forces, so this has to come before the blast. With
      // power 15 the prop then takes a force of 30.
      body->SetIsKinematic(false);
      powers::BlastBody(*body, {kPropForceFactor * power, centre, radius, kUpwardsModifier});
    }
  }
}
