#pragma once
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned screen rectangle in canvas units: origin bottom left, y up.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Half-open, so two rects sharing an edge never both hold a point; an empty rect holds none.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
