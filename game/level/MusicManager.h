#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

// The one music object: survives scene loads so the music plays on; later copies remove
// themselves. The music itself is the audio set on its object.
class MusicManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<MusicManager>& t);

  void Awake() override;
  // The registered music object, for tests and tools; empty before one exists.
  static MusicManager* Registered() { return Instance.get(); }

 private:
  static engine::Ref<MusicManager> Instance;
};
