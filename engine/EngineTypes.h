#pragma once

namespace engine {
class TypeRegistry;
// Registers every engine component and asset type the content may name.
void RegisterEngineTypes(TypeRegistry& types);
}  // namespace engine
