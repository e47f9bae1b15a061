#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

// The rocket punch: flies along its facing while steering towards its target, bursts on the
// first enemy it touches and bursts by itself 2 s after it starts if it never does.
class PunchController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PunchController>& t);
  // Aims a punch the hero has just made at `target`; false when the copy has no
  // PunchController, so the punch flies unaimed and the hero keeps the target queued.
  static bool Launch(engine::SceneObject& punch, engine::Transform* target, engine::Transform& from);

  engine::Ref<engine::Transform> target;       // set by the hero at creation
  engine::Ref<engine::SceneObject> explotion;  // burst effect template
  float turnSpeed = 1;                         // slerp factor per second
  float rocketFlySpeed = 10;                   // units per second

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  // The 2 s self-burst; nothing once the punch has hit an enemy.
  void AutoDestroy();

  bool hit() const { return once; }

 private:
  // Hides the fist, leaves the burst and removes the punch 3 s later.
  void Burst();
  bool once = false;
};
