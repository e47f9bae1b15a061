#pragma once

namespace engine {
class SceneObject;
class World;
}  // namespace engine

// Hides every shown button of the world outside `screen`, so that a win or lose screen is the
// only thing left to press (a level's own buttons, such as a give-up flag, would sit over it).
void HideButtonsOutside(engine::World& world, const engine::SceneObject& screen);
