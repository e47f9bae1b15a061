#pragma once
#include "engine/core/Math.h"

// Colours a power shows both held and in flight, so the two read as one thing.
namespace palette {
inline constexpr engine::Color kShieldRings[] = {
    {0.8f, 0.12f, 0.12f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.8f, 0.12f, 0.12f, 1}, {0.15f, 0.3f, 0.75f, 1}};
inline constexpr engine::Color kHammerHandle{0.45f, 0.3f, 0.18f, 1};
inline constexpr engine::Color kHammerHead{0.62f, 0.64f, 0.68f, 1};
inline constexpr engine::Color kBomb{0.1f, 0.1f, 0.12f, 1};
inline constexpr engine::Color kFuse{0.75f, 0.6f, 0.35f, 1};
}  // namespace palette
