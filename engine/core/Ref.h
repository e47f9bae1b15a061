#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {

// Checked reference: reads as empty once the target is destroyed or its scene unloaded.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

  void Reset(T* target = nullptr) {
    ptr_ = target;
    life_ = target ? static_cast<const Object*>(target)->life() : nullptr;
  }
  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  // Where the check of `get` reads, for walks that ask for memory ahead.
  const void* lifeAddress() const { return life_.get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
