#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A polyline through its positions (world space unless `useWorldSpace` is off), such as a rope.
class LineRenderer : public Component {
 public:
  std::vector<Vec3> positions{Vec3{0, 0, 0}, Vec3{0, 0, 1}};
  float width = 0.1f;
  Color color;
  bool useWorldSpace = true;

  static void Describe(TypeBuilder<LineRenderer>& b);

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Resizes the list; new points repeat the last one (or the origin). Negative: error, no change.
  void SetPositionCount(int count);
  // Outside [0, positionCount): error in the log, no change.
  void SetPosition(int index, Vec3 point);
  // Outside [0, positionCount): error in the log, the origin.
  Vec3 GetPosition(int index) const;
  bool visible() const { return isActiveAndEnabled(); }
};

}  // namespace engine
