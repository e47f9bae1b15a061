/*
 * Advances the enabled animators once per frame from a flat list of pointers. Each animator stores
 * its own index, so Add and Remove work without a search, and Remove leaves a null so that nothing
 * shifts while Animate walks the list. The nulls are squeezed out after the walk.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/LookAhead.h"
#include "engine/core/World.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(World& world) {
  if (auto* s = world.GetSubsystem<AnimationSystem>()) return *s;
  return world.AddSubsystem<AnimationSystem>(world);
}

void AnimationSystem::Add(Animator& animator) {
  if (animator.slot_ < animators_.size() && animators_[animator.slot_] == &animator) return;
  animator.slot_ = animators_.size();
  animators_.push_back(&animator);
  ++live_;
}

void AnimationSystem::Remove(Animator& animator) {
  if (animator.slot_ >= animators_.size() || animators_[animator.slot_] != &animator) return;
  animators_[animator.slot_] = nullptr;
  animator.slot_ = SIZE_MAX;
  --live_;
  dirty_ = true;
}

void AnimationSystem::Animate() {
  const float dt = world_.time().deltaTime;
  // Animators enabled by an event this frame start moving next frame.
  WalkAhead(
      animators_, animators_.size(),
      [dt](Animator* a) {
        if (a) a->Advance(dt);
      },
      Ahead{kLookAhead, [](const Animator* a) { FetchBytes(a, sizeof(Animator)); }});
  if (!dirty_) return;
  dirty_ = false;
  size_t out = 0;
  // Keeps the order and rewrites each slot: [A, null, C] becomes [A, C], and C's slot goes from 2
  // to 1.
  for (Animator* a : animators_) {
    if (!a) continue;
    a->slot_ = out;
    animators_[out++] = a;
  }
  animators_.resize(out);
}

}  // namespace engine
