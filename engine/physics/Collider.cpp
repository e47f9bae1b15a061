/*
 * Hands a collider to its world's simulation when enabled and takes it out when disabled; while it
 * is held, record_ leads to its body and carries field changes to the sync.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const { return record_ && record_->body ? record_->body->owner : nullptr; }

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center_); }

void Collider::Awake() {
  if (!serial_) serial_ = PhysicsWorld::Of(world()).NextColliderSerial();  // IgnoreCollisions may come first
}

void Collider::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }

void Collider::OnDisable() {
  if (record_) PhysicsWorld::Of(world()).Remove(*this);
}

void Collider::FieldsChanged() {
  // Without a record, a change just stays in its field.
  if (record_) record_->world->sync.Touch(*record_);
}

}  // namespace engine
