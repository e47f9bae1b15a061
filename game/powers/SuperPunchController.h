#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

// The super punch: climbs straight up for `seconds`, then grows 7x and dives at its target;
// its first contact with anything but the hero blasts enemies and hostages around it.
class SuperPunchController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SuperPunchController>& t);
  // Aims a super punch the hero has just made at `target`; a copy without the behaviour still
  // counts as thrown.
  static bool Launch(engine::SceneObject& punch, engine::Transform* target, engine::Transform& from);

  engine::Ref<engine::Transform> target;  // the scene's "void", set by the hero
  float radius = 0;                       // blast radius and explosion-force radius
  float power = 0;                        // explosion force per caught body
  float seconds = 0;                      // climb time left; goes negative
  engine::Ref<engine::SceneObject> explotionFX;

  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  // Sends "Dead" to every enemy and hostage collider in the sphere and throws its bodies.
  void InstantiateCollisions();
};
