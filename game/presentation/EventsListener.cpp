/*
 * Start subscribes to the hub, which then passes each announced challenge number to
 * OnSuccessChallenge. That method makes a banner for the numbers listed in the level data. The
 * token kept from subscribing lets OnDestroy undo it.
 */
#include "game/presentation/EventsListener.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/presentation/EventsManager.h"

void EventsListener::Describe(engine::TypeBuilder<EventsListener>& t) {
  t.Field("prefabFeedback", &EventsListener::prefabFeedback).Doc("template of the praise banner").Required();
  t.Field("congratsChallenges", &EventsListener::congratsChallenges)
      .Doc("the stop numbers whose right answer is praised here");
  t.Op("OnSuccessChallenge", &EventsListener::OnSuccessChallenge);
}

void EventsListener::Start() {
  if (!EventsManager::Instance) {
    engine::LogWarning("EventsListener '" + gameObject().name() + "': no event hub yet; this scene shows no praise");
    return;
  }
  // The callback holds a Ref and tests it, so a call that arrives after this listener is gone does
  // nothing.
  token_ = EventsManager::Instance->ActionSuccessChallenge.Subscribe([self = engine::Ref<EventsListener>(this)](int n) {
    if (self) self->OnSuccessChallenge(n);
  });
}

void EventsListener::OnDestroy() {
  // Either side may be missing here: Start may have found no hub, or the hub may have gone first.
  if (token_ && EventsManager::Instance) EventsManager::Instance->ActionSuccessChallenge.Unsubscribe(token_);
  token_ = 0;
}

void EventsListener::OnSuccessChallenge(int challengeNumber) {
  engine::Log(std::to_string(challengeNumber));
  // Tested before the template, so a missing template is reported only for a number that should be
  // praised.
  if (std::find(congratsChallenges.begin(), congratsChallenges.end(), challengeNumber) == congratsChallenges.end())
    return;
  if (!prefabFeedback) {
    engine::LogError("EventsListener '" + gameObject().name() + "': prefabFeedback is not set");
    return;
  }
  world().Instantiate(*prefabFeedback);
}
