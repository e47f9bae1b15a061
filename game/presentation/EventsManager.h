#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

// The event hub: lives for the whole run and announces challenge successes to its listeners.
class EventsManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<EventsManager>& t);

  static engine::Ref<EventsManager> Instance;  // the single hub
  engine::Event<int> ActionSuccessChallenge;   // called in subscription order

  // A later duplicate removes its own object; the first registers and survives loads.
  void Awake() override;
  // Calls every subscribed listener with the challenge number.
  void OnSuccessChallenge(int challengeNumber);
};
