#pragma once
#include "engine/view/PainterTable.h"

// A struck figure's flash: the colour its HitFlash holds while frames are left, else none.
engine::Color HitTint(const engine::SceneObject& model);

// A clock over a character whose death is counting down, its hand sweeping the seconds left
// and its face pulsing once a second.
void PaintDeathTimer(const engine::CharacterView& c, const engine::FigureAnchors& at, float time, engine::Parts& solid,
                     engine::Parts& glow);
