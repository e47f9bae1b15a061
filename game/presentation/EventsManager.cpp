/*
 * Keeps a single hub, offers it to other code through the callbacks in Links().hub, and raises
 * each reported success to the subscribers.
 */
#include "game/presentation/EventsManager.h"

#include "engine/core/World.h"
#include "game/core/LevelLinks.h"
#include "game/core/LongLived.h"

engine::Ref<EventsManager> EventsManager::Instance;

void EventsManager::Describe(engine::TypeBuilder<EventsManager>& t) {
  t.Op("OnSuccessChallenge", &EventsManager::OnSuccessChallenge);
}

void EventsManager::Awake() {
  // A duplicate leaves here, before it can touch the link.
  if (!RegisterLongLived(Instance, *this)) return;
  EventHubLink& link = Links().hub;
  // Both callbacks look Instance up at call time, so they hold no pointer to a particular hub.
  link.exists = [] { return static_cast<bool>(EventsManager::Instance); };
  link.onSuccessChallenge = [](int challenge) {
    if (EventsManager::Instance) EventsManager::Instance->OnSuccessChallenge(challenge);
  };
}

void EventsManager::OnSuccessChallenge(int challengeNumber) { ActionSuccessChallenge.Raise(challengeNumber); }
