#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// What a run of immediate-mode primitives is drawn as once its vertices are numbered.
enum class DrawnAs { Points, Lines, Triangles };

// `mode` is GL's primitive number (GL_POINTS .. GL_POLYGON); modes GL lacks draw as triangles.
DrawnAs DrawnAsOf(unsigned mode);

// Appends to `out` the points, line ends or triangle corners of a primitive of `count` vertices
// numbered from `first`, in GL's order and winding: strips, fans, loops, quads and polygons
// become plain lists, so that primitives of one kind join into one draw. A primitive too short
// for its mode, or of a mode GL lacks, adds nothing.
void AppendPrimitiveIndices(unsigned mode, uint32_t count, uint32_t first, std::vector<uint32_t>& out);

}  // namespace engine
