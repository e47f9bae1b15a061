#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

// A scene's ear on the event hub: pops a praise banner for the challenges it is set to praise.
class EventsListener : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<EventsListener>& t);

  engine::Ref<engine::SceneObject> prefabFeedback;  // level data: the banner template
  std::vector<int> congratsChallenges;              // level data: the numbers praised here

  // Subscribes to the hub (which must exist by now).
  void Start() override;
  // Unsubscribes, so the long-lived hub never calls into an unloaded scene.
  void OnDestroy() override;
  // Logs the number; makes a banner when the number is one of congratsChallenges.
  void OnSuccessChallenge(int challengeNumber);

  bool subscribed() const { return token_ != 0; }

 private:
  engine::Event<int>::Token token_ = 0;  // 0: not subscribed (tokens start at 1)
};
