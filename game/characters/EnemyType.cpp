#include "game/characters/EnemyType.h"

#include <array>

namespace {
constexpr std::array<engine::EnumEntry, 4> kEntries{{{"Attacker", 0}, {"Captor", 1}, {"Fearful", 2}, {"Hulk", 3}}};

using Attack = EnemyKind::Attack;
// In value order. Captor and Fearful differ only in their authored animation states.
constexpr std::array<EnemyKind, 4> kKinds{{
    // Attacker
    {.attack = Attack::Shoot, .twoModels = false, .felledByContact = true, .bubbleHeight = 2.5f},
    // Captor
    {.attack = Attack::None, .twoModels = false, .felledByContact = true, .bubbleHeight = 2.5f},
    // Fearful
    {.attack = Attack::None, .twoModels = false, .felledByContact = true, .bubbleHeight = 2.5f},
    // Hulk: charges only when it is a hulkAttacker
    {.attack = Attack::Charge, .twoModels = true, .felledByContact = false, .bubbleHeight = 3.5f},
}};
}  // namespace

std::span<const engine::EnumEntry> EnumEntries(EnemyType) { return kEntries; }

const EnemyKind& KindOf(EnemyType type) {
  const auto v = static_cast<int32_t>(type);
  if (v < 0 || v >= static_cast<int32_t>(kKinds.size())) return kKinds[static_cast<size_t>(EnemyType::Captor)];
  return kKinds[static_cast<size_t>(v)];
}
