// Small shared steps of the power effects: a timed effect copy and blasting the bodies of a
// caught object.
#pragma once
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

}  // namespace powers
