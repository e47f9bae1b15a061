#pragma once
#include "engine/view/CanvasViewport.h"

namespace engine {

class World;
class Canvas;
class SceneObject;
class SpriteImages;
struct UiFrame;

// Paints every active canvas of a world into the current ImGui frame: images as filled
// rects (cut by their fill amount) with their sprite's picture and caption, slider bars and text
// labels, in canvas sortOrder and then tree order, so what a press would hit first is painted last.
class UiPainter {
 public:
  explicit UiPainter(SpriteImages& images) : images_(images) {}

  // `viewport` places the canvas in window pixels, ImGui's drawing unit.
  void Paint(const World& world, const CanvasViewport& viewport);

 private:
  void PaintCanvas(const Canvas& canvas);
  void PaintTree(const SceneObject& object, const UiFrame& parentFrame, bool isRoot);
  void PaintObject(const SceneObject& object, const UiFrame& frame);

  SpriteImages& images_;
  CanvasViewport viewport_;
  Vec2 unitsToPixels_{1, 1};  // window pixels per unit of the canvas being painted
};

}  // namespace engine
