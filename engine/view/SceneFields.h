#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Component;
class SceneObject;

// Painters read behaviours through the type registry only: by registered class and field
// name, so they never depend on a class's layout.

// The first enabled component of class `typeName` on `object` or a parent; null when none.
const Component* FindUp(const SceneObject& object, std::string_view typeName);
// The first component of class `typeName` on `object` itself.
const Component* FindOn(const SceneObject& object, std::string_view typeName);
// The object a reference field points at (an object, or the object of a component); null
// when the field is missing, not a reference or empty.
SceneObject* RefField(const Component& c, std::string_view field);
// The name of an enum field's value; "" when there is none.
std::string EnumField(const Component& c, std::string_view field);
// A bool, int or float field read as a number; `fallback` when it is something else.
double NumberField(const Component& c, std::string_view field, double fallback = 0);
// A colour field; `fallback` when it is something else.
Color ColorField(const Component& c, std::string_view field, Color fallback = {1, 1, 1, 1});

}  // namespace engine
