#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

// The colliders on `model` and its active descendants, in hierarchy order. Pieces other than
// the root sit inside the root's own colliders: they are made to pass through them, so a
// falling body drops through its character's collider rather than being shoved out of it.
std::vector<engine::Ref<engine::Collider>> GatherRagdoll(const engine::SceneObject& model, engine::SceneObject& root);

// Switches the pieces that are direct children of `root` on or off, with gravity on their
// bodies; deeper pieces and the root's own collider are left alone. A piece that is gone, or
// one without a body, ends the walk there.
void SwitchRagdoll(const std::vector<engine::Ref<engine::Collider>>& ragdoll, const engine::Transform& root,
                   bool active);

// Records a character's death in the run log.
void RecordDeath(engine::SceneObject& who, std::string_view cause);
