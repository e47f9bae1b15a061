#pragma once

namespace engine {
class TypeRegistry;
}

// Registers every game behaviour and data asset class that content may name.
void RegisterGameTypes(engine::TypeRegistry& types);
