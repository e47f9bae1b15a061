#pragma once
#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"

namespace engine {

class World;

// The publisher's SDK: becomes initialised after a delay of real time and then raises
// `initialized` once, on the main thread, in its frame-begin hook.
class PublisherSdk : public Subsystem {
 public:
  static constexpr float kDefaultDelay = 0.5f;

  // A delay of 0 (or less) means initialised at once; nobody can be subscribed yet, so no
  // notification follows.
  explicit PublisherSdk(const World& world, float delaySeconds = kDefaultDelay);

  bool IsInitialized() const { return initialized_; }
  float delay() const { return delay_; }

  // Parameterless handlers; unsubscribing a token that is not subscribed is harmless.
  Event<> initialized;

  void FrameBegin() override;

 private:
  const World& world_;
  float delay_;
  double waited_ = 0;
  bool initialized_ = false;
};

}  // namespace engine
