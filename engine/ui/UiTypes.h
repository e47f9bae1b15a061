#pragma once

namespace engine {
class TypeRegistry;
// Registers the UI components and the Sprite asset.
void RegisterUiTypes(TypeRegistry& types);
}  // namespace engine
