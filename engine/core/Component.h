#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;
class Transform;
class World;
struct TypeInfo;

// Anything attached to a scene object. Engine components (colliders, bodies, widgets) derive
// from this; game behaviours derive from Behaviour.
class Component : public Object {
 public:
  SceneObject& gameObject() const { return *owner_; }
  // Kept beside the owner: the hot paths read it without a visit to the object.
  Transform& transform() const { return *transform_; }
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  // Between its OnEnable and OnDisable; read without a visit to the object.
  bool live() const { return live_; }
  // Registered type, or null for a component type the registry does not know.
  const TypeInfo* type() const { return type_; }

  // Lifecycle, called by the world. Awake once when first active; OnEnable/OnDisable whenever
  // the component becomes active and enabled or stops being so; OnDestroy once.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Called after the fields were written by name (the inspector, tools), so a component that
  // keeps work derived from them redoes it.
  virtual void FieldsChanged() {}

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // between OnEnable and OnDisable
  bool destroyed_ = false;
};

}  // namespace engine
