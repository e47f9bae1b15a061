#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A named, tagged object in a scene: a transform plus an ordered list of components.
class SceneObject : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth first from this object; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its parents upwards.
  template <class T>
  T* GetComponentInParent() const;

  bool keptAcrossLoads() const { return keepAcrossLoads_; }
  bool destroyed() const { return destroyRequested_; }
  // The build index of the scene active when it was made; -1 before any scene loaded.
  int scene() const { return scene_; }

 private:
  friend class World;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
  Component& Attach(std::unique_ptr<Component> c);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool constructing_ = false;  // being built by a loader or a copy: no callbacks yet
  bool keepAcrossLoads_ = false;
  bool destroyRequested_ = false;
  bool gone_ = false;  // expired: the world drops it at the end of the frame
  bool isTemplate_ = false;
  int scene_ = -1;
  uint64_t order_ = 0;  // creation rank in its world; lookups by name and tag keep this order
};

namespace detail {
// Whether a component of dynamic type `type` is a T, remembered per type: a failed
// dynamic_cast compares type names along the hierarchy, and lookups ask this many times a
// frame. The answer for one type_info object never changes, so the memo is exact.
template <class T>
bool IsA(const std::type_info& type, const Component* sample) {
  static std::vector<std::pair<const std::type_info*, bool>> known;
  for (const auto& [t, yes] : known)
    if (t == &type) return yes;
  const bool yes = dynamic_cast<const T*>(sample) != nullptr;
  known.emplace_back(&type, yes);
  return yes;
}
}  // namespace detail

// `c` as a T, or null.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) return detail::IsA<T>(typeid(*c), c) ? static_cast<T*>(c) : nullptr;
  else return dynamic_cast<T*>(c);
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && c->alive()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && c->alive()) out.push_back(t);
  return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = ComponentAs<T>(c.get()); t && c->alive()) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : transform_->children()) {
    child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace engine
