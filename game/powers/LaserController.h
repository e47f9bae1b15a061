#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

// A laser bolt pushed every frame along the line from the hero's fist to its enemy; once
// either end is gone it coasts on its last velocity.
class LaserController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<LaserController>& t);
  // Aims a bolt the hero has just made along the line from `from` to `target`; false when the
  // copy has no LaserController (the bolt coasts and the hero keeps the target queued).
  static bool Launch(engine::SceneObject& bolt, engine::Transform* target, engine::Transform& from);

  engine::Ref<engine::Transform> target;  // the enemy aimed at
  engine::Ref<engine::Transform> point;   // where the aim line starts (the hero's left fist)

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Rigidbody> rb;
};
