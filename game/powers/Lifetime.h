#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

// Removes its object `seconds` of game time after its first frame: the end of an effect that
// nothing else removes (a laser bolt, a thrown hammer).
class Lifetime : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Lifetime>& t);

  float seconds = 1;

  void Start() override;
};
