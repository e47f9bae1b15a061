#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Rect.h"

namespace engine {

// Root of a UI tree: spans the whole screen. Screen points are in canvas units, origin at the
// bottom left, y up. Canvases draw as layers in sortOrder (ties: creation order), later on top;
// a canvas under another one is a layer of its own, not part of its parent's drawing.
class Canvas : public Component {
 public:
  Vec2 screenSize{1080, 1920};  // portrait phone
  int sortOrder = 0;

  static void Describe(TypeBuilder<Canvas>& t) {
    t.Field("screenSize", &Canvas::screenSize)
        .Doc("the reference screen the canvas is laid out for, pixels")
        .Field("sortOrder", &Canvas::sortOrder)
        .Doc("canvases with a higher order are drawn on top");
  }

  Rect screenRect() const { return {{0, 0}, screenSize}; }
};

}  // namespace engine
