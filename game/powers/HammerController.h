#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

// The thrown hammer: at its first frame fells every enemy and frees every prop within 10
// units, then spins while it flies.
class HammerController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<HammerController>& t);
  // Throws a hammer the hero has just made: an impulse of (20, 0, 0), along world +x whatever
  // his facing, on its rigid body (a copy without one just stays where it was made).
  static bool Launch(engine::SceneObject& hammer, engine::Transform* target, engine::Transform& from);

  void Start() override;
  void LateUpdate() override;
};
