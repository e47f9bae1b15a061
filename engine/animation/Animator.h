#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Plays the states of a controller on layer 0 and sends their timed events to its object.
// State time advances in the world's animation phase by the game frame time.
class Animator : public Component {
 public:
  Ref<AnimatorController> controller;
  float speed = 1;  // multiplies every state's speed; below 0 counts as 0

  static void Describe(TypeBuilder<Animator>& b);

  // Switches to `state` from its start; the state already playing keeps its time. An unknown
  // name logs a warning and changes nothing; a disabled animator ignores the request.
  void Play(const std::string& state);
  // Sets a trigger; the first matching transition takes it in the next animation phase.
  // A trigger no transition takes stays set until reset.
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  bool IsTriggerSet(std::string_view trigger) const;
  // Back to the default state at its start with no triggers set.
  void Rebind();

  // Current state; null without a controller or states.
  const AnimatorState* currentState() const;
  const std::string& currentStateName() const;  // "" with no state
  const std::string& currentStateTag() const;   // "" with no state
  bool IsTag(std::string_view tag) const;
  bool IsName(std::string_view name) const { return currentStateName() == name; }
  // Seconds into the current state's cycle, before the animator's speed.
  double stateTime() const;
  // Cycles played in the current state: completed loops plus the part of this one.
  float normalizedTime() const;

  // Advances by `dt` game seconds: takes a trigger, moves time, fires crossed events in time
  // order, follows `next` at a non-looping state's end. Called by the AnimationSystem.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  // Enters state `index` at time 0; its events at time 0 fire in the next advance.
  void Enter(int index);
  bool EnsureState();
  bool bound() const;  // state_ indexes the current controller
  void TakeTrigger();
  // Fires events of the current state in (from, to], or [from, to] on a fresh entry. False
  // when a receiver changed this animator's state, disabled or destroyed it.
  bool FireEvents(double from, double to);

  int state_ = -1;
  const AnimatorController* boundTo_ = nullptr;  // the controller state_ indexes into
  double cycleTime_ = 0;
  int loops_ = 0;
  bool fresh_ = false;       // entered and not yet advanced: events at the entry time are due
  uint64_t generation_ = 0;  // bumped on every state change, so event loops notice
  std::vector<std::string> triggers_;
  size_t slot_ = SIZE_MAX;  // index in the AnimationSystem's list
};

}  // namespace engine
