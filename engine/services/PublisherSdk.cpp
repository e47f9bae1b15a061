/*
 * Adds up unscaled frame time until the delay is reached.
 */
#include "engine/services/PublisherSdk.h"

#include "engine/core/World.h"

namespace engine {

PublisherSdk::PublisherSdk(const World& world, float delaySeconds)
    : world_(world), delay_(delaySeconds > 0 ? delaySeconds : 0.0f), initialized_(!(delaySeconds > 0)) {}

void PublisherSdk::FrameBegin() {
  if (initialized_) return;
  waited_ += world_.time().unscaledDeltaTime;
  if (waited_ < delay_) return;
  // Set before raising, so handlers already see IsInitialized() as true.
  initialized_ = true;
  initialized.Raise();
}

}  // namespace engine
