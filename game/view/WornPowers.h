#pragma once
#include <vector>

#include "engine/view/PainterTable.h"

// What a character's power instancer shows on its model (wings, the bomb head, the held hammer
// and shield, thunder, dust, the trail), drawn on the figure instead of their placeholder meshes.
void WornPowerItems(const engine::SceneObject& model, std::vector<const engine::SceneObject*>& out);
void PaintWornPowers(const engine::CharacterView& c, const engine::FigureAnchors& at, float time, engine::Parts& solid,
                     engine::Parts& glow);

// The hero in hulk form glows green.
void PaintHulkGlow(const engine::CharacterView& c, const engine::FigureAnchors& at, float time, engine::Parts& solid,
                   engine::Parts& glow);
