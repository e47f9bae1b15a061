#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/tween/Ease.h"

namespace engine {

class SceneObject;
class Tweens;

// Fluent access to one tween. Does nothing once the tween has ended; valid while its world lives.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle& SetEase(Ease ease);
  // Seconds of game time, counted from the tween's creation, before it starts moving.
  TweenHandle& SetDelay(float seconds);
  // Called once when the tween reaches its end (never when cancelled or its target dies).
  TweenHandle& OnComplete(std::function<void()> fn);
  void Cancel();
  // Waiting for its delay or running.
  bool active() const;
  uint64_t id() const { return id_; }

 private:
  friend class Tweens;
  TweenHandle(Tweens* owner, uint64_t id) : owner_(owner), id_(id) {}
  Tweens* owner_ = nullptr;
  uint64_t id_ = 0;
};

namespace detail {
// Gives the tween runner its frame hook; the hook's name is taken by the class itself.
class TweenPhase : public Subsystem {
 public:
  void Tweens() final { RunTweens(); }

 protected:
  virtual void RunTweens() = 0;
};
}  // namespace detail

// The tweening facility of one world. Tweens advance in game time, in the frame's tween phase;
// every tween belongs to a target object and ends quietly when that object is destroyed.
class Tweens : public detail::TweenPhase {
 public:
  explicit Tweens(World& world) : world_(world) {}
  // The world's tweens, created on first use.
  static Tweens& Of(World& world);

  // A float from `from` to `to`; `onStep` receives the eased value at every step.
  TweenHandle Value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> onStep);
  // The target's local scale, from what it is when the delay ends, to `to`.
  TweenHandle Scale(SceneObject& target, Vec3 to, float duration);
  // The target's local position x, from what it is when the delay ends, to `to`.
  TweenHandle LocalX(SceneObject& target, float to, float duration);
  // Any property: `begin` runs once when the delay ends (to read the start value); `apply`
  // gets the eased progress every step, exactly 1 at the last one.
  TweenHandle Custom(SceneObject& target, float duration, std::function<void(SceneObject&)> begin,
                     std::function<void(SceneObject&, float progress)> apply);

  // Ends every tween of `target` where it stands, without completion callbacks.
  void Cancel(const SceneObject& target);
  void CancelAll();
  bool IsTweening(const SceneObject& target) const;
  // Tweens waiting or running.
  size_t activeCount() const;

 private:
  friend class TweenHandle;
  enum class Kind : uint8_t { Value, Scale, LocalX, Custom };
  struct Entry {
    uint64_t id = 0;
    Ref<SceneObject> target;
    const SceneObject* key = nullptr;  // the target as it was given, for the per-target counts
    Transform* transform = nullptr;    // the target's: valid while `target` is, asked for ahead
    Kind kind = Kind::Value;
    Ease ease = Ease::Linear;
    bool begun = false;
    bool dead = false;
    double start = 0;  // game time at creation
    float delay = 0;
    float duration = 0;
    Vec3 from{0}, to{0};
    std::function<void(float)> onStep;
    std::function<void(SceneObject&)> begin;
    std::function<void(SceneObject&, float)> apply;
    std::function<void()> onComplete;
  };

  void RunTweens() override;
  // Forced inline: out of line, the compiler takes it for a function without effect and drops calls.
  [[gnu::always_inline]] void FetchAheadOf(size_t i, size_t n) const;
  TweenHandle Add(SceneObject& target, Kind kind, float duration);
  Entry* Find(uint64_t id);
  const Entry* Find(uint64_t id) const;
  // Both call user code, which may add tweens: entries_ grows at its end meanwhile, and moves.
  void Begin(size_t i, SceneObject& target);
  void Apply(size_t i, SceneObject& target, float progress);
  template <class Fn, class... Args>
  void Call(size_t i, Fn Entry::*callback, Args&&... args);
  void CancelId(uint64_t id);
  void Kill(Entry& e);  // marks it ended, once

  World& world_;
  // Creation order (ids ascending), in one block so a frame's walk streams through it. Ended
  // entries stay until they are half of it, so a crowd of short tweens is not shifted down every
  // frame.
  std::vector<Entry> entries_;
  size_t dead_ = 0;
  // Live tweens per target: cancelling an object that has none (most calls) walks nothing.
  std::unordered_map<const SceneObject*, uint32_t> live_;
  uint64_t nextId_ = 1;
};

}  // namespace engine
