/*
 * Exposes the materials list to the type registry and gives access to slot 0, coping with an empty
 * list.
 */
#include "engine/services/SkinnedMeshRenderer.h"

namespace engine {

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& b) {
  b.Field("materials", &SkinnedMeshRenderer::materials)
      .Doc("the model's materials; the window draws the first, and the skin operations replace it");
}

const Material& SkinnedMeshRenderer::material() const {
  // Static, so the returned reference outlives the call.
  static const Material kDefault{};
  return materials.empty() ? kDefault : materials.front();
}

void SkinnedMeshRenderer::SetMaterial(const Material& m) {
  if (materials.empty()) materials.push_back(m);
  else materials.front() = m;
}

}  // namespace engine
