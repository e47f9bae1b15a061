#pragma once
#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

// The argument of a by-name call: nothing, an int, a float, a string or an object reference.
using Arg = std::variant<std::monostate, int, float, std::string, Ref<SceneObject>>;
enum class ArgKind { None, Int, Float, String, Object };

inline ArgKind KindOf(const Arg& a) { return static_cast<ArgKind>(a.index()); }
const char* ArgKindName(ArgKind k);

}  // namespace engine
