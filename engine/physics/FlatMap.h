// Internal to engine/physics: a hash map in one flat array (linear probing, deletion by
// shifting back), for the per-pair state looked up for every contact that starts or ends.
// Node-based maps cost a cache miss per lookup, which showed at thousands of pairs a step.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::physics_detail {

// Keys are integers or pointers, never `kEmpty` (zero). A pointer into the map stays valid
// only until the next insert or erase.
template <class K, class V>
class FlatMap {
 public:
  V* Find(K key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = Next(i)) {
      Slot& s = slots_[i];
      if (s.key == key) return &s.value;
      if (s.key == K{}) return nullptr;
    }
  }
  // The value for `key`, made (value-initialised) when absent.
  V& operator[](K key) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    for (size_t i = Home(key);; i = Next(i)) {
      Slot& s = slots_[i];
      if (s.key == key) return s.value;
      if (s.key == K{}) {
        s.key = key;
        s.value = V{};
        ++size_;
        return s.value;
      }
    }
  }
  bool Erase(K key) {
    if (slots_.empty()) return false;
    size_t i = Home(key);
    while (slots_[i].key != key) {
      if (slots_[i].key == K{}) return false;
      i = Next(i);
    }
    // Shift later entries of the run back so every entry stays reachable from its home.
    for (size_t j = Next(i);; j = Next(j)) {
      Slot& s = slots_[j];
      if (s.key == K{}) break;
      const size_t home = Home(s.key);
      // `s` may fill the hole at i only if its home is not in (i, j] going round.
      if (i <= j ? (home <= i || home > j) : (home <= i && home > j)) {
        slots_[i] = std::move(s);
        i = j;
      }
    }
    slots_[i].key = K{};
    slots_[i].value = V{};
    --size_;
    return true;
  }
  size_t size() const { return size_; }

 private:
  struct Slot {
    K key{};
    V value{};
  };
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
  }
  size_t Home(K key) const {
    uint64_t bits;
    if constexpr (std::is_pointer_v<K>) bits = reinterpret_cast<uintptr_t>(key);
    else bits = static_cast<uint64_t>(key);
    return static_cast<size_t>(Mix(bits)) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    size_ = 0;
    for (Slot& s : old)
      if (s.key != K{}) (*this)[s.key] = std::move(s.value);
  }

  std::vector<Slot> slots_;  // size a power of two, at most three quarters full
  size_t size_ = 0;
};

}  // namespace engine::physics_detail
