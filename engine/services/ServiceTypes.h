#pragma once

namespace engine {

class TypeRegistry;

// Registers the component and asset classes of the services (AudioSource, AudioClip).
void RegisterServiceTypes(TypeRegistry& types);

}  // namespace engine
