/*
 * Sets the bullet's velocity anew on each physics step and answers its contacts with an impact
 * effect. Touching the hero as a trigger shows the effect and lets the bullet fly on, while an
 * object tagged Inmunity also ends it. The removal scheduled in Start takes care of a bullet that
 * meets neither.
 */
#include "game/powers/BulletController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SceneContract.h"

using namespace engine;

void BulletController::Describe(TypeBuilder<BulletController>& t) {
  t.Field("destino", &BulletController::destino)
      .Doc("what the bullet is shot at")
      .Field("point", &BulletController::point)
      .Doc("start of the aim line: the fire point")
      .Field("impact", &BulletController::impact)
      .Doc("template of the effect where it touches the hero");
}

void BulletController::Start() { world().Destroy(gameObject(), kLifetime); }

void BulletController::FixedUpdate() {
  if (!destino || !point) return;
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  if (!body) return;
  // The line runs from the fire point, not from the bullet, so the bullet flies parallel to it. An
  // offset of (3, 0, 4) has length 5 and gives the velocity (12, 0, 16).
  const Vec3 line = destino->position() - point->position();
  const float len = glm::length(line);
  if (len <= 0) return;  // no direction: keeps its velocity
  body->SetVelocity(line / len * kSpeed);
}

void BulletController::Impact(Vec3 at) {
  if (impact) world().Instantiate(impact->gameObject(), at, Quat{1, 0, 0, 0});
}

void BulletController::OnTriggerEnter(Collider& other) {
  const Vec3 here = transform().position();
  if (other.gameObject().CompareTag(contract::tag::Player)) Impact(other.ClosestPoint(here));
  if (other.gameObject().CompareTag(contract::tag::Inmunity)) {
    if (!impact) return;
    Impact(other.ClosestPoint(here));
    world().Destroy(gameObject());
  }
}

void BulletController::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(contract::tag::Inmunity)) return;
  // The effect is placed at the first contact, so there must be at least one.
  if (!impact || collision.contacts.empty()) return;
  Impact(collision.contacts.front().point);
  world().Destroy(gameObject());
}
