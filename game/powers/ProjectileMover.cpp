/*
 * Ends a projectile in one of two ways: Collisioning for solid contacts, with the effect set by
 * the contact point and normal, and Explode for triggers, with the effect at the projectile's own
 * position. Both need the rigid body cached in Start, and both freeze it, show the effect, release
 * the detached children and destroy the object, in that order.
 */
#include "game/powers/ProjectileMover.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/services/ParticleEffect.h"
#include "game/core/SceneContract.h"

using namespace engine;

namespace {
// An effect copy lives as long as the particle effect on it or on its first child.
void DestroyAfterEffect(World& world, SceneObject& copy) {
  const ParticleEffect* fx = copy.GetComponent<ParticleEffect>();
  // The first child is asked only when the copy itself carries no particle effect.
  if (!fx)
    if (Transform* first = copy.transform().GetChild(0)) fx = first->gameObject().GetComponent<ParticleEffect>();
  if (fx) world.Destroy(copy, fx->duration);
}
}  // namespace

void ProjectileMover::Describe(TypeBuilder<ProjectileMover>& t) {
  t.Field("speed", &ProjectileMover::speed)
      .Doc("flying speed, units per second; 0 after a collision")
      .Field("hitOffset", &ProjectileMover::hitOffset)
      .Doc("how far along the contact normal the impact effect sits, units")
      .Field("UseFirePointRotation", &ProjectileMover::UseFirePointRotation)
      .Doc("the impact effect is turned 180 degrees about the projectile's up axis")
      .Field("collisionOFF", &ProjectileMover::collisionOFF)
      .Doc("contacts with enemies and hostages do not end its flight")
      .Field("rotationOffset", &ProjectileMover::rotationOffset)
      .Doc("rotation of the impact effect, Euler degrees, when not all zero")
      .Field("hit", &ProjectileMover::hit)
      .Doc("template of the impact effect")
      .Field("flash", &ProjectileMover::flash)
      .Doc("template of the effect at its start")
      .Field("Detached", &ProjectileMover::Detached)
      .Doc("children left in the world when it ends (trails)");
}

void ProjectileMover::Start() {
  rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
  if (flash) {
    SceneObject& copy = world().Instantiate(*flash, transform().position(), Quat{1, 0, 0, 0});
    copy.transform().SetRotation(LookRotation(transform().forward()));
    DestroyAfterEffect(world(), copy);
  }
  // Removes a projectile that hits nothing; a hit may end it sooner.
  world().Destroy(gameObject(), kLifetime);
}

void ProjectileMover::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(contract::tag::Player)) return;
  Collisioning(collision);
}

void ProjectileMover::OnTriggerEnter(Collider& other) {
  // The flag covers trigger contacts only: solid ones arrive through OnCollisionEnter, which does
  // not test it.
  if (collisionOFF) return;
  const SceneObject& o = other.gameObject();
  if (o.CompareTag(contract::tag::Enemy) || o.CompareTag(contract::tag::Inocent)) Explode();
}

void ProjectileMover::Freeze() {
  if (rb) rb->SetConstraints(RigidbodyConstraints::FreezeAll);
}

// UseFirePointRotation wins over rotationOffset, and an all-zero offset counts as unset. False
// tells the caller that the effect was not turned, so Collisioning can aim it along the contact
// normal instead.
bool ProjectileMover::TurnByOptions(SceneObject& effect) const {
  if (UseFirePointRotation) {
    effect.transform().SetRotation(transform().rotation() * Euler({0, 180, 0}));
    return true;
  }
  if (rotationOffset != Vec3(0)) {
    effect.transform().SetRotation(Euler(rotationOffset));
    return true;
  }
  return false;
}

// Has to run before the projectile is destroyed, so that these children are no longer under it
// when it goes.
void ProjectileMover::ReleaseDetached() {
  for (const Ref<SceneObject>& child : Detached)
    if (child) child->transform().SetParent(nullptr, true);
}

void ProjectileMover::Collisioning(const Collision& collision) {
  if (!rb) return;
  Freeze();
  speed = 0;
  // Without a contact there is no point or normal to place the effect by; the projectile stays
  // frozen until the removal scheduled in Start.
  if (collision.contacts.empty()) return;
  const ContactPoint& contact = collision.contacts.front();
  const Quat rot = FromToRotation(kUp, contact.normal);
  // A contact at (0, 1, 0) with an upward normal and hitOffset 0.5 puts the effect at (0, 1.5, 0),
  // clear of the surface.
  const Vec3 pos = contact.point + contact.normal * hitOffset;
  if (hit) {
    SceneObject& effect = world().Instantiate(*hit, pos, rot);
    // The aim point lies one unit out along the normal, so with a hitOffset below 1 the effect
    // faces away from the surface.
    if (!TurnByOptions(effect)) effect.transform().LookAt(contact.point + contact.normal);
    DestroyAfterEffect(world(), effect);
  }
  ReleaseDetached();
  world().Destroy(gameObject());
}

void ProjectileMover::Explode() {
  if (!rb) return;
  Freeze();
  if (hit) {
    SceneObject& effect = world().Instantiate(*hit, transform().position(), Quat{1, 0, 0, 0});
    TurnByOptions(effect);
    DestroyAfterEffect(world(), effect);
  }
  ReleaseDetached();
  world().Destroy(gameObject());
}
