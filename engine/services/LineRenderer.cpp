/*
 * Edits a line's points by index and registers its fields with the type registry. The point list
 * is the one store: positionCount is derived from it, so the setters change it directly and the
 * index checks follow its current size. Bad input is logged with the object's name and leaves the
 * list as it was.
 */
#include "engine/services/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& b) {
  b.Field("positions", &LineRenderer::positions)
      .Doc("the line's points in order")
      .Field("width", &LineRenderer::width)
      .Doc("line width, units");
  b.Field("color", &LineRenderer::color)
      .Doc("line colour")
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Doc("positions are world points; false: in the object's own space");
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    LogError("line renderer on '" + gameObject().name() + "': position count " + std::to_string(count) +
             " is negative");
    return;
  }
  // Copied before the resize, which may move the points in memory. Points A, B with count 4 become
  // A, B, B, B; a smaller count leaves the fill unused.
  const Vec3 fill = positions.empty() ? Vec3{0, 0, 0} : positions.back();
  positions.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, Vec3 point) {
  if (index < 0 || index >= positionCount()) {
    LogError("line renderer on '" + gameObject().name() + "': position " + std::to_string(index) + " is outside 0.." +
             std::to_string(positionCount() - 1));
    return;
  }
  positions[static_cast<size_t>(index)] = point;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    LogError("line renderer on '" + gameObject().name() + "': position " + std::to_string(index) + " is outside 0.." +
             std::to_string(positionCount() - 1));
    return {0, 0, 0};
  }
  return positions[static_cast<size_t>(index)];
}

}  // namespace engine
