/*
 * Gives each hero clip value its state name and answers which values keep the hulk form or start a
 * traversal.
 */
#include "game/core/ClipName.h"

#include <array>

namespace {
// StateName uses the value as the index, so row n must hold value n: 14 finds "hulk". A new clip
// needs its row at the matching place.
constexpr std::array<engine::EnumEntry, 22> kEntries{{
    {"nothing", 0},       {"dance1", 1},      {"dance2", 2},  {"dance3", 3},    {"dance4", 4},
    {"dance5", 5},        {"dance6", 6},      {"dance7", 7},  {"laser", 8},     {"mindcontrol", 9},
    {"rocketpunch", 10},  {"superpunch", 11}, {"shield", 12}, {"hammer", 13},   {"hulk", 14},
    {"headbomb", 15},     {"ropearm", 16},    {"wings", 17},  {"noplease", 18}, {"annoyed", 19},
    {"shieldattack", 20}, {"hulkattack", 21},
}};
}  // namespace

std::span<const engine::EnumEntry> EnumEntries(ClipName) { return kEntries; }

std::string_view StateName(ClipName clip) {
  const auto v = static_cast<int32_t>(clip);
  // Rejects values such as -1 or 22, which would index outside the table.
  if (v < 0 || v >= static_cast<int32_t>(kEntries.size())) return {};
  return kEntries[static_cast<size_t>(v)].name;
}

bool KeepsHulkForm(ClipName clip) { return clip == ClipName::nothing || clip == ClipName::hulk; }

bool StartsTraversal(ClipName clip) { return clip == ClipName::ropearm || clip == ClipName::wings; }
