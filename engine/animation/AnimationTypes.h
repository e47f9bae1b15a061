#pragma once

namespace engine {
class TypeRegistry;
// Registers the animator component and the controller asset.
void RegisterAnimationTypes(TypeRegistry& types);
}  // namespace engine
