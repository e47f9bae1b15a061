// Walks that ask for memory some items ahead of the one they handle. The objects of a crowd lie
// scattered, and most of them have left the cache between one frame's visit and the next; loads
// asked for ahead overlap instead of each waiting for the one before. A walk names its visit and,
// stage by stage, what it fetches how far ahead; this file is the only place that fetches.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

namespace engine {

// How many items ahead of the one being handled its successors are usually asked for.
inline constexpr size_t kLookAhead = 8;

namespace look_ahead_detail {
// Tells the compiler a fetch has an effect, without an instruction: a function that only fetched
// would otherwise count as one without any, and its calls (a walk's stages, unless inlined first)
// be dropped.
[[gnu::always_inline]] inline void Issued() { asm volatile(""); }
}  // namespace look_ahead_detail

// The cache line holding `p`; any address will do, none is read.
[[gnu::always_inline]] inline void FetchLine(const void* p) {
  __builtin_prefetch(p);
  look_ahead_detail::Issued();
}

// Every cache line of the first `bytes` bytes at `p`. Forced inline, as the walks are: a call
// costs about what a fetch saves.
[[gnu::always_inline]] inline void FetchBytes(const void* p, size_t bytes) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
  for (uintptr_t at = first; at < end; at += kLine) FetchLine(reinterpret_cast<const void*>(at));
}

// The slot of `key` in a hash map that can ask for it ahead (absl's), the hash worked out now.
template <class Map, class Key>
[[gnu::always_inline]] inline void FetchSlot(const Map& map, const Key& key) {
  map.prefetch(key);
  look_ahead_detail::Issued();
}

// One stage of a walk's look-ahead: `fetch(item)` runs `distance` items before the walk visits
// that item. Each stage usually reads what a farther one fetched (a record, then what it points at).
template <class Fetch>
struct Ahead {
  size_t distance;
  Fetch fetch;
};
// Spelled out for compilers that do not deduce an aggregate's arguments.
template <class Fetch>
Ahead(size_t, Fetch) -> Ahead<Fetch>;

// Runs each stage, in the order given, on the item its distance beyond `i`, where the first
// `end` items have one.
template <class Items, class... Fetch>
[[gnu::always_inline]] inline void FetchAhead(const Items& items, size_t i, size_t end, const Ahead<Fetch>&... stages) {
  using Index = decltype(items.size());
  ((i + stages.distance < end ? stages.fetch(items[static_cast<Index>(i + stages.distance)]) : void()), ...);
}

// Visits items[0], items[1], ... in order, stages first. The size is read afresh before every
// visit, as a visit may add to the list (what it adds is visited too) or empty it; a visit that
// may add must not use its item's reference after doing so. Items from `limit` on are left for
// another walk.
template <class Items, class Visit, class... Fetch>
[[gnu::always_inline]] inline void WalkAhead(Items& items, size_t limit, Visit&& visit, const Ahead<Fetch>&... stages) {
  using Index = decltype(items.size());
  for (size_t i = 0;; ++i) {
    const size_t size = static_cast<size_t>(items.size());
    const size_t end = size < limit ? size : limit;
    if (i >= end) return;
    FetchAhead(items, i, end, stages...);
    visit(items[static_cast<Index>(i)]);
  }
}

template <class Items, class Visit, class... Fetch>
[[gnu::always_inline]] inline void WalkAhead(Items& items, Visit&& visit, const Ahead<Fetch>&... stages) {
  WalkAhead(items, std::numeric_limits<size_t>::max(), visit, stages...);
}

}  // namespace engine
