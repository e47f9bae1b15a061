// Asking for memory a walk will reach a few items on. The objects of a crowd lie scattered, and
// most of them have left the cache between one frame's visit and the next; loads asked for ahead
// overlap instead of each waiting for the one before.
#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// How many items ahead of the one being handled its successors are asked for.
inline constexpr size_t kPrefetchAhead = 8;

// Every cache line of the first `bytes` bytes at `p`; any address will do, none is read.
// Forced inline: out of line, the compiler takes it for a function without effect and drops calls.
[[gnu::always_inline]] inline void PrefetchRange(const void* p, size_t bytes) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  for (uintptr_t at = first; at < end; at += kLine) __builtin_prefetch(reinterpret_cast<const void*>(at));
}

}  // namespace engine
