#pragma once
#include "engine/view/CanvasViewport.h"
#include "engine/view/LensFade.h"

namespace engine {

class World;
class Camera;
class SpriteImages;

// Pictures in the 3D scene (emoji bubbles): every image outside a canvas is drawn facing the
// viewer at its object's position, as big as its object's scale, with its sprite's colour and
// picture (without one, a face that fits the sprite's name) and its caption; faded, or left out,
// as it nears the lens.
void PaintBillboards(const World& world, const Camera& camera, const CanvasViewport& viewport, SpriteImages& images,
                     const NearFade& fade = {});

}  // namespace engine
