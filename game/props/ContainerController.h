#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

// A container held in place until a power hits it; then it falls and raises dust at every
// contact with the ground.
class ContainerController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<ContainerController>& t);

  engine::Ref<engine::SceneObject> dust;  // template; each copy lives 4 s
  engine::Ref<engine::Rigidbody> rb;      // own body, taken before the first frame

  static constexpr float kDustLifetime = 4.0f;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Release();
};
