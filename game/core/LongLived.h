#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// Registers `self` as the one long-lived `instance`, kept across scene loads; a later
// duplicate destroys its own object instead. True when `self` became the one.
template <class T>
bool RegisterLongLived(engine::Ref<T>& instance, T& self) {
  if (instance) {
    self.world().Destroy(self.gameObject());
    return false;
  }
  instance = &self;
  self.world().KeepAcrossLoads(self.gameObject());
  return true;
}
