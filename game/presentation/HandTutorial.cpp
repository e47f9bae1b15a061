/*
 * Assign finds the chosen child of the widget, works out its canvas position, logs the matching
 * screen point and moves the hand there. If a link in that chain is missing, it warns and leaves
 * the hand where it was.
 */
#include "game/presentation/HandTutorial.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/UiPoint.h"

namespace {
std::string Point(engine::Vec3 p) {
  return "(" + engine::FormatDecimal(p.x) + ", " + engine::FormatDecimal(p.y) + ", " + engine::FormatDecimal(p.z) + ")";
}
}  // namespace

void HandTutorial::Describe(engine::TypeBuilder<HandTutorial>& t) {
  t.Field("point", &HandTutorial::point)
      .Doc("the widget on one of whose children the hand is put")
      .Required()
      .Field("cam", &HandTutorial::cam)
      .Doc("the camera that gives the logged screen point")
      .Required();
  t.Field("child", &HandTutorial::child).Doc("index of the child of point the hand goes on");
  t.Op("Assign", &HandTutorial::Assign);
}

void HandTutorial::Assign() {
  // A negative index is turned away before the cast, which would make -1 a huge unsigned number.
  engine::Transform* target = point && child >= 0 ? point->GetChild(static_cast<size_t>(child)) : nullptr;
  // Each lookup passes a null on to the next, so the single test below covers them all.
  engine::SceneObject* element = target ? &target->gameObject() : nullptr;
  auto* rect = element ? element->GetComponent<engine::RectTransform>() : nullptr;
  const std::optional<engine::Vec3> at = rect ? UiWorldPosition(*element) : std::nullopt;
  if (!at || !cam) {
    engine::LogWarning("HandTutorial '" + gameObject().name() + "': needs point, a child " + std::to_string(child) +
                       " with a RectTransform under a canvas, and cam; the hand stays");
    return;
  }
  // The camera's point serves the log alone; the hand is placed by the canvas position.
  engine::Log(element->name() + " " + Point(cam->WorldToScreenPoint(*at)));
  SetUiWorldPosition(gameObject(), *at);
}
