/*
 * Builds an object around its own transform and passes later changes to the world: renames,
 * retags, activity flips and new components all go through World. The setters return early on an
 * unchanged value, so the world hears of real changes only.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  // The transform is wired by hand because it doesn't pass through Attach. It goes in first, and
  // transform_ stays valid as components_ grows, since the vector moves owning pointers, not the
  // transform.
  t->owner_ = this;
  t->transform_ = t.get();
  t->awoken_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  for (auto& c : components_) c->Expire();
}

void SceneObject::SetName(std::string name) {
  if (name == name_) return;
  world_->Reindex(*this, &name, nullptr);
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  world_->Reindex(*this, nullptr, &tag);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->ObjectActivityChanged(*this);
}

Component& SceneObject::Attach(std::unique_ptr<Component> c) { return world_->AttachComponent(*this, std::move(c)); }

const std::string& Component::name() const { return owner_->name(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->world().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }

}  // namespace engine
