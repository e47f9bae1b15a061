#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

// Breaks its object into pieces through the fracture component beside it; level data calls Init.
class Demolish : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Demolish>& t);

  void Init();
};
