#pragma once
#include <string>
#include <vector>

namespace engine {
class SceneSources;
class World;
}  // namespace engine

// Content rules for enemies: each one is the root collider tagged "Enemy" that the powers find,
// has what its kind needs to do its part (a gunman its target, fire point, bullet and flash; a
// brute its two models, and its target and smash effect when it attacks; a runner its spot),
// shoots a bullet template that carries BulletController, and has no moving body that its
// ragdoll switch never reaches (it would fall off the enemy at once). One line per mistake.
void CheckEnemies(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors);
