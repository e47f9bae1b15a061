#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

// Ends a flying effect: a flash where it starts; at a hit it freezes, leaves an impact effect,
// lets its Detached children go and is removed. Something else moves it. Gone after 5 s anyway.
class ProjectileMover : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<ProjectileMover>& t);

  float speed = 15;                                        // set to 0 on a collision
  float hitOffset = 0;                                     // how far along the contact normal the impact effect sits
  bool UseFirePointRotation = false;                       // impact effect turned 180 degrees about the projectile's Y
  bool collisionOFF = false;                               // trigger contacts with enemies and hostages don't end it
  engine::Vec3 rotationOffset{0, 0, 0};                    // Euler degrees for the impact effect when not all zero
  engine::Ref<engine::SceneObject> hit;                    // template of the impact effect
  engine::Ref<engine::SceneObject> flash;                  // template of the start effect
  std::vector<engine::Ref<engine::SceneObject>> Detached;  // children that outlive it

  static constexpr float kLifetime = 5.0f;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Ends the projectile at a collision, the impact effect on its first contact point.
  void Collisioning(const engine::Collision& collision);
  // Ends the projectile where it stands.
  void Explode();

  // The own rigid body, fetched before the first frame.
  const engine::Ref<engine::Rigidbody>& body() const { return rb; }

 private:
  engine::Ref<engine::Rigidbody> rb;
  void Freeze();
  // Orients an impact effect by the projectile's options; false when neither option applies.
  bool TurnByOptions(engine::SceneObject& effect) const;
  void ReleaseDetached();
};
