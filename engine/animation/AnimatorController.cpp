#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

void AnimationEvent::Describe(TypeBuilder<AnimationEvent>& b) {
  b.Field("time", &AnimationEvent::time).Field("operation", &AnimationEvent::operation);
  b.Field("argument", &AnimationEvent::argument);
}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& b) {
  b.Field("name", &AnimatorState::name).Field("tag", &AnimatorState::tag);
  b.Field("length", &AnimatorState::length).Field("loop", &AnimatorState::loop);
  b.Field("speed", &AnimatorState::speed).Field("next", &AnimatorState::next);
  b.Field("events", &AnimatorState::events);
  b.Field("moveCamera", &AnimatorState::moveCamera).Field("cameraOffset", &AnimatorState::cameraOffset);
  b.Field("blend", &AnimatorState::blend);
}

void AnimatorTransition::Describe(TypeBuilder<AnimatorTransition>& b) {
  b.Field("trigger", &AnimatorTransition::trigger).Field("from", &AnimatorTransition::from);
  b.Field("to", &AnimatorTransition::to);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& b) {
  b.Field("defaultState", &AnimatorController::defaultState);
  b.Field("states", &AnimatorController::states).Field("transitions", &AnimatorController::transitions);
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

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
bool FiniteAtLeastZero(float v) { return std::isfinite(v) && v >= 0; }
}  // namespace

std::string AnimatorController::Validate() {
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
    if (!known(t.to)) return At("transitions", i, "to") + "expected the name of a state, got " + Quoted(t.to);
  }
  return {};
}

std::string AnimatorController::OnLoaded(const std::string& contentDir) {
  (void)contentDir;
  return Validate();
}

}  // namespace engine
