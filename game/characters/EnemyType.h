#pragma once
#include <cstdint>
#include <span>

#include "engine/core/TypeRegistry.h"

// The kind of an enemy: what it does when the level director lets the enemies attack.
enum class EnemyType : int32_t {
  Attacker = 0,  // fires one bullet
  Captor = 1,    // never attacks
  Fearful = 2,   // never attacks
  Hulk = 3,      // charges and smashes (when it is an attacker); ignores its own contacts
};

// Every value with its name, in value order (found by the field descriptors through ADL).
std::span<const engine::EnumEntry> EnumEntries(EnemyType);
