/*
 * Exposes a primitive renderer's fields, show and hide operations and shape names to the type
 * registry.
 */
#include "engine/services/MeshRenderer.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<EnumEntry, 4> kShapes{{
    {"box", static_cast<int>(PrimitiveShape::Box)},
    {"sphere", static_cast<int>(PrimitiveShape::Sphere)},
    {"capsule", static_cast<int>(PrimitiveShape::Capsule)},
    {"plane", static_cast<int>(PrimitiveShape::Plane)},
}};
}  // namespace

// Only the argument's type matters, to select this overload; the span stays valid because it views
// a table with static storage.
std::span<const EnumEntry> EnumEntries(PrimitiveShape) { return kShapes; }

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("shape", &MeshRenderer::shape).Field("material", &MeshRenderer::material);
  b.Op("Show", &MeshRenderer::Show).Op("Hide", &MeshRenderer::Hide);
}

}  // namespace engine
