#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;
class World;

// Advances every live animator once per frame, in the world's animation phase.
class AnimationSystem : public Subsystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  // The world's animation system, made on first use.
  static AnimationSystem& Of(World& world);

  // Called by animators as they become active and enabled, and stop being so.
  void Add(Animator& animator);
  void Remove(Animator& animator);
  size_t count() const { return live_; }

  void Animate() override;

 private:
  World& world_;
  std::vector<Animator*> animators_;  // enabling order; removed ones leave null slots
  size_t live_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
