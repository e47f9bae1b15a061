#pragma once
#include <span>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Material.h"

namespace engine {

enum class PrimitiveShape { Box, Sphere, Capsule, Plane };
std::span<const EnumEntry> EnumEntries(PrimitiveShape);

// Draws a primitive shape, sized by its transform's scale, while it is active and enabled.
class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Material material;

  static void Describe(TypeBuilder<MeshRenderer>& b);

  // Whether it would be drawn: enabled, on an active object.
  bool visible() const { return isActiveAndEnabled(); }
  void Show() { SetEnabled(true); }
  void Hide() { SetEnabled(false); }
  void SetColor(Color c) { material.color = c; }
};

}  // namespace engine
