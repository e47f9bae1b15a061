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

// What sets one kind of enemy apart; everything else an enemy does is the same for all kinds.
struct EnemyKind {
  enum class Attack { None, Shoot, Charge };
  Attack attack = Attack::None;  // its one attack once the director raises enemyAttack
  // Its models are two children, `normalEnemy` (animated until the change) and `hulk` (its
  // ragdoll), instead of the root itself.
  bool twoModels = false;
  bool felledByContact = true;  // "Power" and "Hulk" contacts kill it
  float bubbleHeight = 0;       // emoji bubbles pop this far above the root
};

// The row of `type`; a value outside the enumeration is a kind that never attacks.
const EnemyKind& KindOf(EnemyType type);
