#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LookAhead.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Game time is a sum of float frame times; without slack a 0.5 s tween stepped at 0.02 s
// would finish one frame late.
constexpr double kEpsilon = 1e-5;

float NonNegative(float v) { return v > 0 ? v : 0; }  // also maps NaN to 0
}  // namespace

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* e = owner_ ? owner_->Find(id_) : nullptr) e->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* e = owner_ ? owner_->Find(id_) : nullptr; e && !e->begun) e->delay = NonNegative(seconds);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto* e = owner_ ? owner_->Find(id_) : nullptr) e->onComplete = std::move(fn);
  return *this;
}

void TweenHandle::Cancel() {
  if (owner_) owner_->CancelId(id_);
}

bool TweenHandle::active() const {
  const auto* e = owner_ ? static_cast<const Tweens*>(owner_)->Find(id_) : nullptr;
  return e && e->target;
}

// ---------------------------------------------------------------- creation

Tweens& Tweens::Of(World& world) {
  if (auto* t = world.GetSubsystem<Tweens>()) return *t;
  return world.AddSubsystem<Tweens>(world);
}

TweenHandle Tweens::Add(SceneObject& target, Kind kind, float duration) {
  Entry& e = entries_.emplace_back();
  e.id = nextId_++;
  e.target.Reset(&target);
  e.key = &target;
  e.transform = &target.transform();
  ++live_[&target];
  e.kind = kind;
  e.start = world_.time().time;
  e.duration = NonNegative(duration);
  return TweenHandle(this, e.id);
}

TweenHandle Tweens::Value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> onStep) {
  TweenHandle h = Add(owner, Kind::Value, duration);
  Entry& e = entries_.back();
  e.from.x = from;
  e.to.x = to;
  e.onStep = std::move(onStep);
  return h;
}

TweenHandle Tweens::Scale(SceneObject& target, Vec3 to, float duration) {
  TweenHandle h = Add(target, Kind::Scale, duration);
  entries_.back().to = to;
  return h;
}

TweenHandle Tweens::LocalX(SceneObject& target, float to, float duration) {
  TweenHandle h = Add(target, Kind::LocalX, duration);
  entries_.back().to.x = to;
  return h;
}

TweenHandle Tweens::Custom(SceneObject& target, float duration, std::function<void(SceneObject&)> begin,
                           std::function<void(SceneObject&, float)> apply) {
  TweenHandle h = Add(target, Kind::Custom, duration);
  Entry& e = entries_.back();
  e.begin = std::move(begin);
  e.apply = std::move(apply);
  return h;
}

// ---------------------------------------------------------------- queries and cancelling

Tweens::Entry* Tweens::Find(uint64_t id) { return const_cast<Entry*>(static_cast<const Tweens*>(this)->Find(id)); }

const Tweens::Entry* Tweens::Find(uint64_t id) const {
  auto it =
      std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, uint64_t want) { return e.id < want; });
  if (it == entries_.end() || it->id != id || it->dead) return nullptr;
  return &*it;
}

void Tweens::Kill(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  ++dead_;
  const auto at = live_.find(e.key);
  if (at != live_.end() && --at->second == 0) live_.erase(at);
}

void Tweens::CancelId(uint64_t id) {
  if (Entry* e = Find(id)) Kill(*e);
}

void Tweens::Cancel(const SceneObject& target) {
  if (!live_.contains(&target)) return;
  for (Entry& e : entries_)
    if (!e.dead && e.target.get() == &target) Kill(e);
}

void Tweens::CancelAll() {
  for (Entry& e : entries_) Kill(e);
}

bool Tweens::IsTweening(const SceneObject& target) const {
  if (!live_.contains(&target)) return false;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.dead && e.target.get() == &target; });
}

size_t Tweens::activeCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead && e.target; }));
}

// ---------------------------------------------------------------- the frame

// User code run from a tween may add tweens, and the entries may move then: a callback runs from
// outside its entry and goes back to it after.
template <class Fn, class... Args>
void Tweens::Call(size_t i, Fn Entry::*callback, Args&&... args) {
  Fn fn = std::move(entries_[i].*callback);
  if (fn) fn(std::forward<Args>(args)...);
  entries_[i].*callback = std::move(fn);
}

void Tweens::Begin(size_t i, SceneObject& target) {
  Entry& e = entries_[i];
  switch (e.kind) {
    case Kind::Value: break;
    case Kind::Scale: e.from = target.transform().localScale(); break;
    case Kind::LocalX: e.from.x = target.transform().localPosition().x; break;
    case Kind::Custom: Call(i, &Entry::begin, target); break;
  }
}

void Tweens::Apply(size_t i, SceneObject& target, float k) {
  const Entry& e = entries_[i];
  // std::lerp is exact at k = 0 and k = 1, so a finished tween sits exactly on its target.
  switch (e.kind) {
    case Kind::Value: Call(i, &Entry::onStep, std::lerp(e.from.x, e.to.x, k)); break;
    case Kind::Scale: {
      e.transform->SetLocalScale(
          {std::lerp(e.from.x, e.to.x, k), std::lerp(e.from.y, e.to.y, k), std::lerp(e.from.z, e.to.z, k)});
      break;
    }
    case Kind::LocalX: {
      Transform& t = *e.transform;
      t.SetLocalPosition({std::lerp(e.from.x, e.to.x, k), t.localPosition().y, t.localPosition().z});
      break;
    }
    case Kind::Custom: Call(i, &Entry::apply, target, k); break;
  }
}

// A crowd's tweens move objects scattered in memory, each with children to mark: the entry three
// strides ahead, the target's liveness and transform two strides ahead, its children's
// transforms one stride ahead.
[[gnu::always_inline]] inline void Tweens::FetchAheadOf(size_t i, size_t n) const {
  constexpr size_t kTransformBytes = Transform::kPoseBytes;
  FetchAhead(entries_, i, n, Ahead{3 * kLookAhead, [](const Entry& e) { FetchBytes(&e, sizeof(Entry)); }},
             Ahead{2 * kLookAhead,
                   [](const Entry& e) {
                     FetchLine(e.target.lifeAddress());
                     FetchBytes(e.transform, kTransformBytes);
                   }},
             Ahead{kLookAhead, [](const Entry& e) {
                     if (e.dead || !e.target) return;
                     for (const Transform* child : e.transform->children()) FetchBytes(child, kTransformBytes);
                   }});
}

void Tweens::RunTweens() {
  if (!(world_.time().deltaTime > 0)) return;  // stopped time: no steps, not even repeats of the last one
  const double now = world_.time().time;
  const size_t n = entries_.size();  // tweens made by callbacks take their first step next frame
  for (size_t i = 0; i < n; ++i) {
    FetchAheadOf(i, n);
    Entry& e = entries_[i];
    if (e.dead) {
      // Not running now: what its callbacks hold can go before the entry itself does.
      e.onStep = {};
      e.begin = {};
      e.apply = {};
      e.onComplete = {};
      continue;
    }
    SceneObject* target = e.target.get();
    if (!target) {
      Kill(e);  // its object is gone: no step, no completion
      continue;
    }
    const double elapsed = now - e.start;
    if (elapsed <= 0 || elapsed + kEpsilon < e.delay) continue;
    if (!e.begun) {
      e.begun = true;
      Begin(i, *target);
    }
    const Entry& entry = entries_[i];
    const double run = elapsed - entry.delay;
    const bool done = run + kEpsilon >= entry.duration;
    const float k = done ? 1.0f : Evaluate(entry.ease, static_cast<float>(run / entry.duration));
    Apply(i, *target, k);
    Entry& after = entries_[i];
    if (!done || after.dead) continue;  // a step callback may have cancelled it
    Kill(after);
    if (auto fn = std::move(after.onComplete)) fn();
  }
  if (dead_ * 2 < entries_.size() + 16) return;
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
  dead_ = 0;
}

}  // namespace engine
