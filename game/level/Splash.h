#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

// The boot scene's behaviour: waits for the publisher SDK, reports the launch, loads the
// stored progress and opens the level the player last reached.
class Splash : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Splash>& t);

  // Boots at once when the SDK is ready, else waits for its "initialised" notification.
  void Start() override;
  // Drops the subscription, so a notification after this boots nothing.
  void OnDisable() override;
  // Starts the boot routine.
  void OnInitializedTavik();

  static constexpr float kBootWait = 1.0f;  // game seconds between loading progress and the scene

 private:
  engine::Routine Boot();
  engine::Event<>::Token subscription_ = 0;  // 0: none (tokens start at 1)
};
