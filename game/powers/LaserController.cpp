/*
 * Launch stores both ends of the aim line, Start caches the rigid body, and Update rewrites the
 * velocity from them each frame, doing nothing while one of the three is missing.
 */
#include "game/powers/LaserController.h"

#include "engine/core/SceneObject.h"

using namespace engine;

namespace {
constexpr float kSpeed = 20.0f;
}

void LaserController::Describe(TypeBuilder<LaserController>& t) {
  t.Field("target", &LaserController::target)
      .Doc("the enemy aimed at; set by the hero")
      .Field("point", &LaserController::point)
      .Doc("where the beam starts (the hero's left fist); set by the hero");
}

bool LaserController::Launch(SceneObject& bolt, Transform* target, Transform& from) {
  auto* laser = bolt.GetComponent<LaserController>();
  if (!laser) return false;
  laser->target = Ref<Transform>(target);
  laser->point = Ref<Transform>(&from);
  return true;
}

void LaserController::Start() { rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>()); }

void LaserController::Update() {
  if (!target || !point || !rb) return;
  const Vec3 line = target->position() - point->position();
  // Normalizing a zero-length line would put NaN into the velocity.
  if (glm::length(line) < 1e-6f) return;  // fist on the target: no direction
  // The direction is taken from fist to enemy, not from the bolt, so a moving fist bends the
  // flight as well.
  rb->SetVelocity(glm::normalize(line) * kSpeed);
}
