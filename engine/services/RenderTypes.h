#pragma once

namespace engine {
class TypeRegistry;
// Registers the renderers, particle effects, line renderers, cameras and camera rigs.
void RegisterRenderTypes(TypeRegistry& types);
}  // namespace engine
