#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

// Interface elements live in canvas space: their world position is the screen point of their
// pivot (canvas units, z 0). Nullopt for an object with no canvas above it.
std::optional<engine::Vec3> UiWorldPosition(const engine::SceneObject& element);
// Moves an element (through its anchored position) so its pivot sits on `point`; false when
// it has no RectTransform or no canvas above it.
bool SetUiWorldPosition(engine::SceneObject& element, engine::Vec3 point);
