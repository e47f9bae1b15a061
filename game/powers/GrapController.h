#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

// The grapple hook: flies to its pulley point and parks 0.5 short of it, or drops under
// physics once it strikes a container.
class GrapController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<GrapController>& t);

  engine::Ref<engine::Transform> destino;  // the pulley point, set by the hero

  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool stopped() const { return stop; }

 private:
  engine::Vec3 direction{0, 0, 0};
  bool stop = false;
};
