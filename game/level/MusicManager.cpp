#include "game/level/MusicManager.h"

#include "engine/core/World.h"

engine::Ref<MusicManager> MusicManager::Instance;

void MusicManager::Describe(engine::TypeBuilder<MusicManager>&) {}

void MusicManager::Awake() {
  if (Instance) {
    world().Destroy(gameObject());
    return;
  }
  Instance = this;
  world().KeepAcrossLoads(gameObject());
}
