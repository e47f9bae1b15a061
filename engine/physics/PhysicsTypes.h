#pragma once

namespace engine {
class TypeRegistry;
// Registers the rigid body, the box, sphere and capsule colliders and the fracture component.
void RegisterPhysicsTypes(TypeRegistry& types);
}  // namespace engine
