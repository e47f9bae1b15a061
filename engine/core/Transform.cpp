#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation) : localRotation;
}

void Transform::SetRotation(Quat world) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vec3 Transform::TransformPoint(Vec3 local) const {
  const Vec3 p = localPosition + localRotation * (localScale * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation) * (inParent - localPosition);
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return unrotated / Vec3(safe(localScale.x), safe(localScale.y), safe(localScale.z));
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::mat4_cast(localRotation);
  m[0] *= localScale.x;
  m[1] *= localScale.y;
  m[2] *= localScale.z;
  m[3] = glm::vec4(localPosition, 1);
  return parent_ ? parent_->localToWorld() * m : m;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  const Vec3 pos = position();
  const Quat rot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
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
    if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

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
