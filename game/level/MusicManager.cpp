/*
 * Passes the waking object and the shared Instance to RegisterLongLived; it describes no fields.
 */
#include "game/level/MusicManager.h"

#include "engine/core/World.h"
#include "game/core/LongLived.h"

engine::Ref<MusicManager> MusicManager::Instance;

void MusicManager::Describe(engine::TypeBuilder<MusicManager>&) {}

void MusicManager::Awake() { RegisterLongLived(Instance, *this); }
