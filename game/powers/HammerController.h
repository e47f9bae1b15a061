#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

// The thrown hammer: at its first frame fells every enemy and frees every prop within 10
// units, then spins while it flies.
class HammerController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<HammerController>& t);

  void Start() override;
  void LateUpdate() override;
};
