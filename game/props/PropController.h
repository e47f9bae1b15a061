#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

// A scene prop that pulses from the start of the level. An explosive one blows up after its
// fuse or when a power touches it; any other one is knocked along world +x by a power.
class PropController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PropController>& t);

  bool explosive = false;
  engine::Ref<engine::SceneObject> explosionFX;  // template; the copy removes itself
  float seconds = 0;                             // fuse in game seconds from the level's start; 0 or less: no fuse
  bool once = false;                             // the start-of-level actions have run

  // Radius and strength of the blast.
  static constexpr float kRadius = 10.0f;
  static constexpr float kForce = 20.0f;
  static constexpr float kUpwards = 20.0f;

  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Kills the hero and hostages within the radius, throws other props, removes this one.
  void Explode();

 private:
  // Pulse between absolute scales 115 and 100, for as long as the prop lives.
  void Animation();
  engine::Routine StartExplosion();
  void Hit();
};
