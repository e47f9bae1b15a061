/*
 * Turns anchors, pivots and local transforms into screen rects. ScreenFrameOf climbs from an
 * object to its nearest canvas, then applies ChildFrame back down the chain from CanvasFrame, so
 * scales multiply along the way. Nothing is cached: each call reads the transforms as they are
 * now.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiFrame CanvasFrame(const Canvas& canvas) { return {canvas.screenRect(), {1, 1}}; }

UiFrame ChildFrame(const UiFrame& parent, const RectTransform& element) {
  const Transform& t = element.transform();
  const Vec2 anchorPoint = parent.rect.min + element.anchor * parent.rect.size();
  const Vec2 offset = element.anchoredPosition + Vec2(t.localPosition().x, t.localPosition().y);
  // The offset takes the parent's scale alone, while the size also takes the element's own: with
  // parent scale 2, local scale 0.5 and size 100, the extent is 100.
  const Vec2 pivotPoint = anchorPoint + offset * parent.scale;
  const Vec2 scale = parent.scale * Vec2(t.localScale().x, t.localScale().y);
  const Vec2 extent = element.size * scale;
  // A negative scale mirrors the rect about its pivot; min and max are re-sorted after.
  const Vec2 a = pivotPoint - element.pivot * extent;
  const Vec2 b = a + extent;
  return {{glm::min(a, b), glm::max(a, b)}, scale};
}

bool ScreenFrameOf(const SceneObject& object, UiFrame& out) {
  std::vector<const SceneObject*> chain;  // object first, up to (not including) the canvas
  const Canvas* canvas = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const SceneObject& o = t->gameObject();
    if ((canvas = o.GetComponent<Canvas>())) break;
    chain.push_back(&o);
  }
  if (!canvas) return false;
  UiFrame frame = CanvasFrame(*canvas);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (const auto* rt = (*it)->GetComponent<RectTransform>()) frame = ChildFrame(frame, *rt);
  out = frame;
  return true;
}

}  // namespace engine
