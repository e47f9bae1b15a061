/*
 * Makes the animation controller known to a type registry as an asset and the animator as a
 * component.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes(TypeRegistry& types) {
  types.RegisterAsset<AnimatorController>("AnimatorController", "animations", "Animation controller");
  types.Register<Animator>("Animator");
}

}  // namespace engine
