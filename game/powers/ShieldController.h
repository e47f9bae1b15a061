#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

// The thrown shield: flies from enemy head to enemy head, moving on at every enemy it touches,
// and vanishes once it has run through every head that existed when it was thrown.
class ShieldController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<ShieldController>& t);

  void Awake() override;
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  int current() const { return i; }
  size_t headCount() const { return lstEnemies.size(); }

 private:
  std::vector<engine::Ref<engine::SceneObject>> lstEnemies;  // never refreshed
  int i = 0;                                                 // head being flown to
};
