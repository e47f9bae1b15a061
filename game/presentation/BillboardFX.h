#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

// Keeps an effect turned the same way as the main camera (its rotation, not toward its place).
class BillboardFX : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<BillboardFX>& t);

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Transform> camTransform;
};
