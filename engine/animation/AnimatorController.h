#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A named operation called on the animator's object when state time crosses `time` seconds.
struct AnimationEvent {
  float time = 0;
  std::string operation;
  Arg argument;

  static void Describe(TypeBuilder<AnimationEvent>& b);
};

// One clip-like state of a controller. Times are in state seconds (before speed).
struct AnimatorState {
  std::string name;
  std::string tag;
  float length = 1;
  bool loop = false;
  float speed = 1;
  std::string next;  // played when a non-looping state ends; "" holds the last frame
  std::vector<AnimationEvent> events;
  // Camera rigs with an animator blend to this offset over `blend` seconds on entering the state.
  bool moveCamera = false;
  Vec3 cameraOffset{0, 0, 0};
  float blend = 0;

  static void Describe(TypeBuilder<AnimatorState>& b);
};

// Taken when `trigger` is set while the current state is `from` ("" or "*": any state).
struct AnimatorTransition {
  std::string trigger;
  std::string from;
  std::string to;

  static void Describe(TypeBuilder<AnimatorTransition>& b);
};

// States and trigger transitions played by Animators, loaded from content/animations/.
class AnimatorController : public Asset {
 public:
  std::string defaultState;  // entered on start and on rebind; "" means the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  static void Describe(TypeBuilder<AnimatorController>& b);

  // Index of the state named `name`, or -1.
  int FindState(std::string_view name) const;
  // Index of the default state, or -1 when there are no states.
  int DefaultStateIndex() const;
  // Checks names and numbers and puts every state's events in time order; "" when sound.
  std::string Validate();
  std::string OnLoaded(const std::string& contentDir) override;
};

}  // namespace engine
