/*
 * Runs a state machine over a controller's states, moving time forward and sending the events it
 * crosses. Advance is the per-frame path: EnsureState binds to the controller, TakeTrigger may
 * switch state, then time is spent cycle by cycle through FireEvents. Play and Rebind may also be
 * called from inside an event receiver, so a state is entered through Enter, whose generation
 * count tells a running event loop to stop. The state index is meaningful only while bound() is
 * true.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
const std::string kNone;
// Bounds the work of one frame on degenerate content (tiny loops, chains of empty states).
constexpr int kMaxLoopsPerFrame = 64;
constexpr int kMaxHopsPerFrame = 16;
}  // namespace

void Animator::Describe(TypeBuilder<Animator>& b) {
  b.Field("controller", &Animator::controller)
      .Doc("the animation controller asset whose states this animator plays")
      .Example("{\"asset\": \"hero/levelStart\"}")
      .Required()
      .Field("speed", &Animator::speed)
      .Doc("multiplies every state's speed; 1 plays as authored, below 0 counts as 0");
  b.Op("Play", &Animator::Play).ArgIsState().Op("SetTrigger", &Animator::SetTrigger);
  b.Op("ResetTrigger", &Animator::ResetTrigger).Op("Rebind", &Animator::Rebind);
}

// State and time survive a disable, so an animator enabled again resumes where it stopped unless
// its controller was changed.
void Animator::OnEnable() {
  AnimationSystem::Of(world()).Add(*this);
  EnsureState();
}

void Animator::OnDisable() {
  if (auto* system = world().GetSubsystem<AnimationSystem>()) system->Remove(*this);
}

// boundTo_ is compared, not dereferenced, so swapping the controller makes this false and the old
// index goes unused.
bool Animator::bound() const {
  const AnimatorController* c = controller.get();
  return c && c == boundTo_ && state_ >= 0 && state_ < static_cast<int>(c->states.size());
}

const AnimatorState* Animator::currentState() const {
  const AnimatorController* c = controller.get();
  if (!c) return nullptr;
  // A controller set since the last frame reads as its default state, which it enters next.
  const int index = bound() ? state_ : c->DefaultStateIndex();
  return index < 0 ? nullptr : &c->states[static_cast<size_t>(index)];
}

const std::string& Animator::currentStateName() const {
  const AnimatorState* s = currentState();
  return s ? s->name : kNone;
}

const std::string& Animator::currentStateTag() const {
  const AnimatorState* s = currentState();
  return s ? s->tag : kNone;
}

// Without the null test a missing state would match an empty tag, since its tag reads as "".
bool Animator::IsTag(std::string_view tag) const { return currentState() && currentStateTag() == tag; }

double Animator::stateTime() const { return bound() ? cycleTime_ : 0; }

// Two loops done and 0.5 s into a 2 s state give 2.25. A state of zero length counts as one full
// play, which avoids dividing by zero.
float Animator::normalizedTime() const {
  const AnimatorState* s = currentState();
  if (!s || !bound()) return 0;
  if (s->length <= 0) return static_cast<float>(loops_) + 1.0f;
  return static_cast<float>(loops_ + cycleTime_ / s->length);
}

bool Animator::EnsureState() {
  const AnimatorController* c = controller.get();
  if (!c) return false;
  if (!bound()) {
    boundTo_ = c;
    const int def = c->DefaultStateIndex();
    if (def < 0) {
      state_ = -1;
      return false;
    }
    Enter(def);
  }
  return true;
}

void Animator::Enter(int index) {
  state_ = index;
  cycleTime_ = 0;
  loops_ = 0;
  fresh_ = true;
  ++generation_;
}

void Animator::Play(const std::string& name) {
  if (!isActiveAndEnabled()) return;
  const AnimatorController* c = controller.get();
  if (!c) {
    LogWarning("animator on '" + gameObject().name() + "' has no controller to play \"" + name + "\"");
    return;
  }
  const int index = c->FindState(name);
  if (index < 0) {
    LogWarning("animator on '" + gameObject().name() + "': controller '" + c->assetName + "' has no state \"" + name +
               "\"");
    return;
  }
  if (boundTo_ == c && state_ == index) return;
  boundTo_ = c;
  Enter(index);
}

void Animator::SetTrigger(const std::string& trigger) {
  if (!isActiveAndEnabled() || IsTriggerSet(trigger)) return;
  triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(triggers_, trigger); }

bool Animator::IsTriggerSet(std::string_view trigger) const {
  return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::Rebind() {
  triggers_.clear();
  state_ = -1;
  EnsureState();
}

// Needs a bound state. The controller's transition order is the priority: the first match is taken
// and only its trigger is cleared, so one call changes state at most once and other triggers stay
// set.
void Animator::TakeTrigger() {
  if (triggers_.empty()) return;
  const AnimatorController& c = *boundTo_;
  const std::string& current = c.states[static_cast<size_t>(state_)].name;
  for (const AnimatorTransition& t : c.transitions) {
    const bool anyState = t.from.empty() || t.from == "*";
    if (!anyState && t.from != current) continue;
    // An any-state transition does not restart the state it leads to.
    if (anyState && t.to == current) continue;
    if (!IsTriggerSet(t.trigger)) continue;
    const int to = c.FindState(t.to);
    if (to < 0) continue;
    ResetTrigger(t.trigger);
    Enter(to);
    return;
  }
}

bool Animator::FireEvents(double from, double to) {
  const AnimatorState& s = boundTo_->states[static_cast<size_t>(state_)];
  // Read and cleared before any message goes out, because a receiver that calls Play sets it again
  // for the state it enters.
  const bool inclusive = fresh_;
  fresh_ = false;
  if (s.events.empty()) return true;
  const Ref<Animator> self(this);
  const uint64_t generation = generation_;
  // Events are sorted by time when the controller is validated.
  for (size_t i = 0; i < s.events.size(); ++i) {
    const AnimationEvent& e = s.events[i];
    if (e.time > to) break;
    if (e.time < from || (!inclusive && e.time == from)) continue;
    SceneObject& object = gameObject();
    // Copies, since a receiver may change or unload the controller.
    const std::string op = e.operation;
    const Arg arg = e.argument;
    world().SendMessage(object, op, arg, true);
    // self is tested first, since the other tests read members of an animator the receiver may
    // have destroyed. The generation also catches a Rebind into the same state, which the index
    // alone would miss.
    if (!self || !isActiveAndEnabled() || generation_ != generation || controller.get() != boundTo_) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  // The system lists only live animators; the flag is read here rather than the object's.
  if (!live() || !EnsureState()) return;
  TakeTrigger();
  double remaining = static_cast<double>(std::max(0.0f, dt)) * std::max(0.0f, speed);
  int loops = 0;
  for (int hops = 0; hops <= kMaxHopsPerFrame; ++hops) {
    const AnimatorState& s = boundTo_->states[static_cast<size_t>(state_)];
    const double length = s.length;
    // remaining is in animator seconds, before the state's own speed. At 0.9 s of a 1 s state with
    // speed 2, a remaining 0.25 gives end 1.4; the surplus 0.4 is divided by 2, so 0.2 passes to
    // the next cycle or state.
    const double end = cycleTime_ + remaining * s.speed;
    if (end < length || (s.loop && length <= 0)) {
      const double from = cycleTime_;
      cycleTime_ = s.loop && length <= 0 ? 0 : end;
      FireEvents(from, cycleTime_);
      return;
    }
    // The cycle ends inside this frame.
    const double left = s.speed > 0 ? (end - length) / s.speed : 0;  // animator seconds past the end
    const double from = cycleTime_;
    cycleTime_ = length;
    if (!FireEvents(from, length)) return;
    if (s.loop) {
      if (++loops > kMaxLoopsPerFrame) {
        cycleTime_ = 0;
        return;
      }
      ++loops_;
      cycleTime_ = 0;
      // Makes the new pass include events at time 0, which the exclusive lower bound would
      // otherwise skip.
      fresh_ = true;
      remaining = left;
      --hops;  // a loop is not a hop
      continue;
    }
    // Later advances then run from length to length, so events at the end do not fire again.
    if (s.next.empty()) return;  // holds the last frame
    const int next = boundTo_->FindState(s.next);
    if (next < 0) return;
    Enter(next);
    remaining = left;
  }
}

}  // namespace engine
