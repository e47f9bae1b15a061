/*
 * Lists the enemy kinds by name and number for the field descriptors.
 */
#include "game/characters/EnemyType.h"

#include <array>

namespace {
constexpr std::array<engine::EnumEntry, 4> kEntries{{{"Attacker", 0}, {"Captor", 1}, {"Fearful", 2}, {"Hulk", 3}}};
}  // namespace

std::span<const engine::EnumEntry> EnumEntries(EnemyType) { return kEntries; }
