// Sorting the records a sync looks at by their rank, in linear time. The lists run to thousands
// of entries every step (every pulsing prop is in them) and arrive in the order their objects
// moved, which for a comparison sort is both slow and, at times, its worst case.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::physics_detail {

template <class T>
void SortByRank(std::vector<std::pair<uint64_t, T*>>& list, std::vector<std::pair<uint64_t, T*>>& scratch) {
  const auto byRank = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (std::is_sorted(list.begin(), list.end(), byRank)) return;
  if (list.size() < 256) {
    std::sort(list.begin(), list.end(), byRank);
    return;
  }
  uint64_t highest = 0;
  for (const auto& entry : list) highest = std::max(highest, entry.first);
  constexpr int kBits = 11;
  constexpr uint64_t kMask = (uint64_t{1} << kBits) - 1;
  scratch.resize(list.size());
  // Least significant digit first; each pass is stable, so the order of the lower digits holds.
  for (int shift = 0; shift < 64 && (highest >> shift) != 0; shift += kBits) {
    std::array<size_t, kMask + 2> start{};
    for (const auto& entry : list) ++start[((entry.first >> shift) & kMask) + 1];
    for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
    for (const auto& entry : list) scratch[start[(entry.first >> shift) & kMask]++] = entry;
    list.swap(scratch);
  }
}

}  // namespace engine::physics_detail
