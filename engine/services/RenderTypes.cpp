/*
 * Ties the drawing and camera classes to text names in the registry it is given, and keeps no
 * state itself.
 */
#include "engine/services/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/services/Camera.h"
#include "engine/services/LineRenderer.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/ParticleEffect.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/services/VirtualCameraRig.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& types) {
  // The name is separate text, so renaming a class does not change it.
  types.Register<MeshRenderer>("MeshRenderer");
  types.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  types.Register<ParticleEffect>("ParticleEffect");
  types.Register<LineRenderer>("LineRenderer");
  types.Register<Camera>("Camera");
  types.Register<VirtualCameraRig>("VirtualCameraRig");
}

}  // namespace engine
