// Every engine and game type, registered once for the whole test program.
#pragma once
#include "engine/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameTypes.h"

namespace testsupport {

inline engine::TypeRegistry& GameRegistry() {
  static engine::TypeRegistry types = [] {
    engine::TypeRegistry t;
    engine::RegisterEngineTypes(t);
    RegisterGameTypes(t);
    return t;
  }();
  return types;
}

}  // namespace testsupport
