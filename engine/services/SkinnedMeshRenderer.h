#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Material.h"

namespace engine {

// Draws an animated model with one material per slot; skins swap slot 0.
class SkinnedMeshRenderer : public Component {
 public:
  std::vector<Material> materials{Material{}};

  static void Describe(TypeBuilder<SkinnedMeshRenderer>& b);

  // The material of slot 0 (a default one when there are no slots).
  const Material& material() const;
  // Replaces slot 0, making it when there are no slots; the other slots stay.
  void SetMaterial(const Material& m);
  void SetMaterials(std::vector<Material> all) { materials = std::move(all); }
  bool visible() const { return isActiveAndEnabled(); }
};

}  // namespace engine
