/*
 * Ties the shape names to the enum's values and registers the renderer's fields and operations.
 */
#include "engine/services/MeshRenderer.h"

#include <array>

namespace engine {

namespace {
// A new shape needs a row here and a larger count; a row too few would leave an empty entry.
constexpr std::array<EnumEntry, 4> kShapes{{
    {"box", static_cast<int>(PrimitiveShape::Box)},
    {"sphere", static_cast<int>(PrimitiveShape::Sphere)},
    {"capsule", static_cast<int>(PrimitiveShape::Capsule)},
    {"plane", static_cast<int>(PrimitiveShape::Plane)},
}};
}  // namespace

std::span<const EnumEntry> EnumEntries(PrimitiveShape) { return kShapes; }

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("shape", &MeshRenderer::shape)
      .Doc("the primitive drawn, sized by the transform's scale")
      .Field("material", &MeshRenderer::material)
      .Doc("how the shape's surface is drawn");
  b.Op("Show", &MeshRenderer::Show).Op("Hide", &MeshRenderer::Hide);
}

}  // namespace engine
