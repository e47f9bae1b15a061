/*
 * Turns immediate-mode primitives into plain index lists by arithmetic on vertex offsets.
 * AppendPrimitiveIndices works with offsets 0 to count - 1, and its `add` shifts them by `first`,
 * so many primitives can share one vertex numbering. DrawnAsOf tells which kind of list the
 * indices belong in, so the two switches must agree on each mode.
 */
#include "engine/view/PrimitiveIndices.h"

#include <initializer_list>

namespace engine {

namespace {
// GL's primitive numbers, which the painters pass on both builds.
enum Mode : unsigned {
  // The entries after this count up by themselves, so their order must stay GL's: kQuads comes out
  // as 7.
  kPoints = 0,
  kLines,
  kLineLoop,
  kLineStrip,
  kTriangles,
  kTriangleStrip,
  kTriangleFan,
  kQuads,
  kQuadStrip,
  kPolygon,
};
}  // namespace

DrawnAs DrawnAsOf(unsigned mode) {
  switch (mode) {
    case kPoints: return DrawnAs::Points;
    case kLines:
    case kLineLoop:
    case kLineStrip: return DrawnAs::Lines;
    default: return DrawnAs::Triangles;
  }
}

void AppendPrimitiveIndices(unsigned mode, uint32_t count, uint32_t first, std::vector<uint32_t>& out) {
  auto add = [&](std::initializer_list<uint32_t> corners) {
    for (uint32_t c : corners) out.push_back(first + c);
  };
  switch (mode) {
    case kPoints:
      for (uint32_t i = 0; i < count; ++i) add({i});
      break;
    case kLines:
      // Written as `i + 1 < count` because `count - 1` would wrap around for an unsigned 0.
      for (uint32_t i = 0; i + 1 < count; i += 2) add({i, i + 1});
      break;
    case kLineStrip:
    case kLineLoop:
      for (uint32_t i = 0; i + 1 < count; ++i) add({i, i + 1});
      // Two vertices already make the whole line; closing them would draw it twice.
      if (mode == kLineLoop && count > 2) add({count - 1, 0});
      break;
    case kTriangles:
      for (uint32_t i = 0; i + 2 < count; i += 3) add({i, i + 1, i + 2});
      break;
    case kTriangleStrip:  // every other triangle turned back, so that all face one way
      for (uint32_t i = 0; i + 2 < count; ++i) i % 2 ? add({i + 1, i, i + 2}) : add({i, i + 1, i + 2});
      break;
    case kTriangleFan:
    case kPolygon:
      for (uint32_t i = 1; i + 1 < count; ++i) add({0, i, i + 1});
      break;
    case kQuads:
      for (uint32_t i = 0; i + 3 < count; i += 4) add({i, i + 1, i + 2, i, i + 2, i + 3});
      break;
    case kQuadStrip:
      // Vertices come in pairs across the strip, so the first quad runs 0, 1, 3, 2.
      for (uint32_t i = 0; i + 3 < count; i += 2) add({i, i + 1, i + 3, i, i + 3, i + 2});
      break;
    default: break;
  }
}

}  // namespace engine
