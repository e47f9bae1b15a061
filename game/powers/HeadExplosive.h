#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

// The head bomb: flies level along world +x and, on its first contact with anything but the
// hero, blasts enemies and hulks ("Dead") and flings props around it.
class HeadExplosive : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<HeadExplosive>& t);

  float radius = 0;  // blast radius and explosion-force radius
  float power = 0;   // for characters; props get twice this
  engine::Ref<engine::SceneObject> explotionFX;

  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void InstantiateCollisions();
};
