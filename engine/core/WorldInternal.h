// Bookkeeping records of the world, shared by its source files only.
#pragma once
#include <string>

#include "engine/core/World.h"

namespace engine {

struct World::RoutineEntry {
  Routine::Handle handle;
  Ref<Component> owner;
  const Component* ownerKey = nullptr;
  RoutineWait wait;
  double resumeAt = 0;
  long startFrame = 0;
  bool running = false;
  bool cancelled = false;
  bool dead = false;
};

struct World::InvokeEntry {
  Ref<Behaviour> owner;
  const Behaviour* ownerKey;
  std::string op;
  double due;
  bool dead = false;
};

struct World::DelayedDestroy {
  Ref<Object> target;
  bool isObject;
  double due;
};

}  // namespace engine
