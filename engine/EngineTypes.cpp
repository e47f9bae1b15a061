/*
 * Fills a type registry with the engine's types by calling the registration of each engine area in
 * turn, then adds the two tags that the engine itself refers to.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/services/Camera.h"
#include "engine/services/RenderTypes.h"
#include "engine/services/ServiceTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& types) {
  RegisterPhysicsTypes(types);
  RegisterAnimationTypes(types);
  RegisterRenderTypes(types);
  RegisterServiceTypes(types);
  RegisterUiTypes(types);
  types.AddTag("Untagged");  // what an object carries until it is given one
  types.AddTag(Camera::kMainCameraTag);
}

}  // namespace engine
