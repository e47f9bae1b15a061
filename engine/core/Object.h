#pragma once
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every reference to it; cleared when the object dies.
struct Life {
  Object* object = nullptr;
};
}  // namespace detail

// Base of everything a Ref can point to: scene objects, components, assets.
class Object {
 public:
  Object() : life_(std::make_shared<detail::Life>(detail::Life{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->object = nullptr; }

  const std::shared_ptr<detail::Life>& life() const { return life_; }
  bool alive() const { return life_->object != nullptr; }
  // Makes every reference read as empty from now on (the memory may live a little longer).
  void Expire() { life_->object = nullptr; }

 private:
  std::shared_ptr<detail::Life> life_;
};

}  // namespace engine
