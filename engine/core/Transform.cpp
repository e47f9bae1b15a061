/*
 * Keeps world poses and matrices as caches over local values, worked out on demand. A change marks
 * a transform and its descendants stale, and a later read rebuilds from the parent down. Point
 * conversions walk the parent chain through the local values instead of using the cached matrix.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void Transform::Refresh() const {
  // Same operations, in the same order, as walking up the parents on every read, so a cached
  // pose is bit for bit the one worked out afresh.
  if (parent_) {
    const WorldPose& up = parent_->Fresh();
    world_.position = parent_->TransformPoint(localPosition_);
    world_.rotation = glm::normalize(up.rotation * localRotation_);
    // Multiplied per axis, so under a rotated, unevenly scaled parent this can't express the shear
    // that localToWorld keeps.
    world_.scale = up.scale * localScale_;
  } else {
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  stale_ = false;
}

void Transform::Invalidate() {
  // A fresh child implies a fresh parent, so below a stale transform everything is stale already
  // and the walk can stop. Repeated moves between reads therefore count and notify once.
  if (stale_) return;
  stale_ = true;
  matrixStale_ = true;
  ++changes_;
  if (watcher_) watcher_->PoseChanged(watchSlot_);
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetPosition(Vec3 world) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world); }

void Transform::SetRotation(Quat world) {
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotate, then translate: with position x 1, no rotation and scale 2, local x 3
  // becomes 7. InverseTransformPoint undoes it in reverse: (7 - 1) / 2 = 3.
  const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // A flattened axis divides by 1 instead of 0, keeping the result finite.
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return unrotated / Vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

const glm::mat4& Transform::localToWorld() const {
  Fresh();  // a fresh matrix implies a fresh pose, which keeps the stale walk's shortcut sound
  if (!matrixStale_) return matrix_;
  // Scaling the rotation's columns equals rotation times scale, the order TransformPoint uses.
  glm::mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = glm::vec4(localPosition_, 1);
  matrix_ = parent_ ? parent_->localToWorld() * m : m;
  matrixStale_ = false;
  return matrix_;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // Read before relinking, while the old parent still defines the world pose. Scale is not carried
  // over, even with keepWorld.
  const Vec3 pos = position();
  const Quat rot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Invalidate();
  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
  }
  world().ObjectActivityChanged(gameObject());
}

Transform* Transform::Find(std::string_view name) const {
  const size_t slash = name.find('/');
  const std::string_view head = name.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // On a miss the loop goes on, since a later sibling of the same name may hold the rest of the
    // path.
    if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

size_t Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<size_t>(it - parent_->children_.begin());
}

}  // namespace engine
