// The first names of the look-ahead fetches, kept for the walks that still issue their own
// (animation, tweens) until they move onto WalkAhead.
#pragma once
#include "engine/core/LookAhead.h"

namespace engine {

inline constexpr size_t kPrefetchAhead = kLookAhead;

[[gnu::always_inline]] inline void PrefetchRange(const void* p, size_t bytes) { FetchBytes(p, bytes); }

}  // namespace engine
