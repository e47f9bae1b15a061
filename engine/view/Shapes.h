#pragma once

#include "engine/core/Math.h"

namespace engine::shapes {

// Immediate-mode drawings with normals, in the current GL model-view matrix and colour.
// Sizes are local units; every shape is centred on the origin, long axis along y, so a
// unit shape scaled by its transform is as big as the scale says.
void Box(Vec3 size);
void Sphere(float radius);
void Capsule(float radius, float height);  // height counts the end caps, as colliders do
void Cylinder(float radius, float height);
void Quad(Vec2 size);     // in the x-z plane, facing up
void Disc(float radius);  // in the x-z plane, facing up

// A line strip through `count` points, in world units (no lighting).
void LineStrip(const Vec3* points, int count);

}  // namespace engine::shapes
