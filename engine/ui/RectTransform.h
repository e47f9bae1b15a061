#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// Placement of a UI element inside its parent's rect. The element's pivot sits at
// anchor point + anchoredPosition + the Transform's local position (x, y); so a local-x tween
// slides an element from where it was authored. The Transform's local scale scales the
// element and everything under it about the pivot. Rotation is not applied to rects.
class RectTransform : public Component {
 public:
  Vec2 anchoredPosition{0, 0};
  Vec2 size{100, 100};
  Vec2 anchor{0.5f, 0.5f};  // point of the parent rect, 0..1 on each axis
  Vec2 pivot{0.5f, 0.5f};   // point of this rect that sits at the anchored position

  static void Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Doc("offset of the pivot from the anchor point, pixels")
        .Field("size", &RectTransform::size)
        .Doc("width and height, pixels");
    t.Field("anchor", &RectTransform::anchor)
        .Doc("point of the parent rect it hangs from, 0 to 1 on each axis")
        .Field("pivot", &RectTransform::pivot)
        .Doc("point of this rect placed at the anchored position, 0 to 1 on each axis");
  }
};

// Screen placement of one element: its rect and the scale from its local units to the screen.
struct UiFrame {
  Rect rect;
  Vec2 scale{1, 1};
};

// The frame a canvas gives its children.
UiFrame CanvasFrame(const Canvas& canvas);
// The frame of `element` (whose object's Transform is read) inside its parent's frame.
UiFrame ChildFrame(const UiFrame& parent, const RectTransform& element);
// Frame of an object in the UI tree: a canvas spans its screen, an object without a
// RectTransform takes its parent's frame. False when no canvas is above it.
bool ScreenFrameOf(const SceneObject& object, UiFrame& out);

}  // namespace engine
