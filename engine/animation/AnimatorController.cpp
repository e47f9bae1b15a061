/*
 * Describes the controller asset's fields to the type system and checks a controller when it is
 * loaded. OnLoaded runs Validate, which returns the first problem as text with its path, or an
 * empty string when there is none. Validate also sorts each state's events by time, which Animator
 * relies on when it stops at the first event beyond the current time. States refer to each other
 * by name, and FindState turns a name into an index at play time.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

void AnimationEvent::Describe(TypeBuilder<AnimationEvent>& b) {
  b.Field("time", &AnimationEvent::time)
      .Doc("when the operation is called, in seconds from the start of the state")
      .Field("operation", &AnimationEvent::operation)
      .Doc("operation called on the animator's object (every component that has it)");
  b.Field("argument", &AnimationEvent::argument)
      .Doc("the operation's argument: a number, a text, or {\"object\": \"#id\"}");
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& b) {
  b.Field("name", &AnimatorState::name)
      .Doc("the state's name, as operations and transitions ask for it")
      .Field("tag", &AnimatorState::tag)
      .Doc("a second name the window's key poses and some behaviours match");
  b.Field("length", &AnimatorState::length)
      .Doc("seconds one play of the state lasts at speed 1")
      .Field("loop", &AnimatorState::loop)
      .Doc("plays again from the start when it ends, instead of going on to next");
  b.Field("speed", &AnimatorState::speed)
      .Doc("multiplies the state's playing speed")
      .Field("next", &AnimatorState::next)
      .Doc("state played when this one ends (not looping); empty holds the last frame");
  b.Field("events", &AnimatorState::events).Doc("operations called at given times of the state");
  b.Field("moveCamera", &AnimatorState::moveCamera)
      .Doc("a camera rig on the animator's object takes cameraOffset as its follow offset when the state starts")
      .Field("cameraOffset", &AnimatorState::cameraOffset)
      .Doc("the follow offset a camera rig on this object takes in this state, world axes, units");
  b.Field("blend", &AnimatorState::blend).Doc("seconds the camera rig eases into cameraOffset; 0 snaps");
}

// "*" works as well as an empty from: Validate accepts both and Animator treats them alike.
void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& b) {
  b.Field("trigger", &AnimatorTransition::trigger)
      .Doc("the trigger name that fires this transition")
      .Field("from", &AnimatorTransition::from)
      .Doc("the state it leaves; empty means any state");
  b.Field("to", &AnimatorTransition::to).Doc("the state it enters");
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& b) {
  b.Field("defaultState", &AnimatorController::defaultState)
      .Doc("state entered on start and on rebind; empty means the first state");
  b.Field("states", &AnimatorController::states)
      .Doc("the controller's states, the first being the default when defaultState is empty")
      .Field("transitions", &AnimatorController::transitions)
      .Doc("trigger-driven moves between states");
}

// Exact match, first one wins. Validate rejects duplicates, so a checked controller has one answer
// per name. Callers must test for -1 before indexing.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives -1 when there are no states or defaultState names none of them; an animator then has no
// state to enter.
int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  if (defaultState.empty()) return 0;
  return FindState(defaultState);
}

namespace {
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string At(const char* list, size_t i, const char* field) {
  return std::string(list) + "/" + std::to_string(i) + "/" + field + ": ";
}
// isfinite turns away infinity, which v >= 0 would let through; NaN fails both tests.
bool FiniteAtLeastZero(float v) { return std::isfinite(v) && v >= 0; }
}  // namespace

// Stops at the first error, which can leave the events of later states unsorted, so a controller
// that failed does not meet the order Animator expects. An empty state list passes if defaultState
// is empty and there are no transitions.
std::string AnimatorController::Validate() {
  // All names are collected before any reference is checked, so a state may point to one later in
  // the list.
  std::set<std::string, std::less<>> names;
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    if (s.name.empty()) return At("states", i, "name") + "expected a state name, got an empty one";
    if (!names.insert(s.name).second)
      return At("states", i, "name") + "expected a unique name, " + Quoted(s.name) + " is used twice";
  }
  auto known = [&](const std::string& n) { return names.count(n) != 0; };
  if (!defaultState.empty() && !known(defaultState))
    return "defaultState: expected the name of a state of this controller, got " + Quoted(defaultState);
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState& s = states[i];
    if (!FiniteAtLeastZero(s.length)) return At("states", i, "length") + "expected a length of 0 seconds or more";
    if (!FiniteAtLeastZero(s.speed)) return At("states", i, "speed") + "expected a speed of 0 or more";
    if (!FiniteAtLeastZero(s.blend)) return At("states", i, "blend") + "expected a blend of 0 seconds or more";
    if (!s.next.empty() && !known(s.next))
      return At("states", i, "next") + "expected the name of a state of this controller, got " + Quoted(s.next);
    for (size_t e = 0; e < s.events.size(); ++e) {
      const AnimationEvent& ev = s.events[e];
      const std::string where = "states/" + std::to_string(i) + "/events/" + std::to_string(e);
      if (ev.operation.empty()) return where + "/operation: expected an operation name, got an empty one";
      // Both ends are allowed: in a 2 s state an event at 2 fires as the cycle completes, since
      // FireEvents includes its upper bound, while one at 2.1 would not be reached.
      if (!std::isfinite(ev.time) || ev.time < 0 || ev.time > s.length)
        return where + "/time: expected a time within the state's length (0 to " + std::to_string(s.length) + " s)";
    }
    // Stable, so events authored at the same time keep their order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    if (t.trigger.empty()) return At("transitions", i, "trigger") + "expected a trigger name, got an empty one";
    if (!t.from.empty() && t.from != "*" && !known(t.from))
      return At("transitions", i, "from") + "expected \"*\" or the name of a state, got " + Quoted(t.from);
    // An empty to fails here as well, since names holds no empty string.
    if (!known(t.to)) return At("transitions", i, "to") + "expected the name of a state, got " + Quoted(t.to);
  }
  return {};
}

// The checks use only the controller's own fields, so the directory is not needed. Events are
// sorted at this point; code that edits them afterwards has to call Validate again to restore the
// order.
std::string AnimatorController::OnLoaded(const std::string& contentDir) {
  (void)contentDir;
  return Validate();
}

}  // namespace engine
