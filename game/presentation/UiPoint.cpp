/*
 * Converts between an element's layout and the canvas point of its pivot. Both directions work
 * from the computed screen frame; the setter measures how far the pivot is from the goal and
 * shifts the anchored position by that distance in the parent's units.
 */
#include "game/presentation/UiPoint.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace {
// The pivot is a fraction of the rect: min (100, 40), size (200, 80) and pivot (0.5, 0.5) give
// (200, 80). Without a RectTransform the centre is used.
engine::Vec2 PivotPoint(const engine::UiFrame& frame, const engine::RectTransform* rect) {
  const engine::Vec2 pivot = rect ? rect->pivot : engine::Vec2(0.5f, 0.5f);
  return frame.rect.min + pivot * frame.rect.size();
}
}  // namespace

std::optional<engine::Vec3> UiWorldPosition(const engine::SceneObject& element) {
  engine::UiFrame frame;
  if (!engine::ScreenFrameOf(element, frame)) return std::nullopt;
  const engine::Vec2 p = PivotPoint(frame, element.GetComponent<engine::RectTransform>());
  return engine::Vec3(p.x, p.y, 0);
}

bool SetUiWorldPosition(engine::SceneObject& element, engine::Vec3 point) {
  auto* rect = element.GetComponent<engine::RectTransform>();
  engine::Transform* parent = element.transform().parent();
  engine::UiFrame own, outer;
  if (!rect || !parent || !engine::ScreenFrameOf(element, own) || !engine::ScreenFrameOf(parent->gameObject(), outer))
    return false;
  const engine::Vec2 delta = engine::Vec2(point.x, point.y) - PivotPoint(own, rect);
  // The anchored position moves the pivot by the parent's scale.
  const engine::Vec2 scale = outer.scale;
  // The scale is a divisor below, so a parent flattened on either axis leaves the element unmoved.
  if (scale.x == 0 || scale.y == 0) return false;
  // For example, a gap of 30 under a parent scale of 2 adds 15.
  rect->anchoredPosition += delta / scale;
  return true;
}
