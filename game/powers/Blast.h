// Small shared steps of the power effects: a timed effect copy, blasting the bodies of a
// caught object, and reaching a character's operation through its object or its parents.
#pragma once
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class World;
}

namespace powers {

// A copy of `effect` at `at` with no rotation, removed `lifetime` game seconds later; null
// when there is no effect template.
engine::SceneObject* SpawnEffect(engine::World& world, const engine::Ref<engine::SceneObject>& effect, engine::Vec3 at,
                                 float lifetime);

// An explosion impulse on every rigid body on `object` and below it (active ones).
void BlastBodies(engine::SceneObject& object, float force, engine::Vec3 centre, float radius, float upwardsModifier);

// Calls `op` on the first behaviour that has it, on `object` or else on its nearest parent that
// has one; false when none does.
bool CallOnSelfOrParents(engine::SceneObject& object, std::string_view op);

// Calls `op` on the first behaviour of `object` itself that has it; false when none does.
bool CallOnObject(engine::SceneObject& object, std::string_view op);

}  // namespace powers
