#pragma once
#include <string>

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

// The kind of the game's character an animated model belongs to, as look.json names its looks:
// "hero" or "hulk" under the player, "enemy/<type>" or "enemy/hulkForm" under an enemy,
// "hostage" under a hostage; "" for anything else.
std::string CharacterKindOf(const engine::SceneObject& model, const engine::Animator& animator);
