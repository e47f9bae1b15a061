#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/look/FigureRig.h"
#include "engine/look/LensFades.h"

namespace engine {

// 1 at `start` or farther, 0 at `end` or nearer, linear between; 1 when the fade is off.
float NearFadeAlpha(const NearFade& fade, float distance);
// From `eye` to the nearest point of the ball at `center`; 0 inside it.
float DistanceToBall(Vec3 eye, Vec3 center, float radius);
// From `eye` to the nearest point of the segment a–b.
float DistanceToSegment(Vec3 eye, Vec3 a, Vec3 b);
// From `eye` to the nearest point of the box that `boxToWorld` makes of the cube [-half, half];
// 0 inside it.
float DistanceToBox(Vec3 eye, const glm::mat4& boxToWorld, Vec3 half);
// The radius of a ball holding the part as drawn.
float PartRadius(const FigurePart& part);
// Whether the segment a–b meets the box that `boxToWorld` makes of the cube [-half, half].
bool SegmentCrossesBox(Vec3 a, Vec3 b, const glm::mat4& boxToWorld, Vec3 half);
// `c` with its alpha times `alpha`.
Color Faded(Color c, float alpha);
// Takes out of `parts` those near enough to `eye` to fade, each faded by its own distance;
// those faded out entirely are dropped. What stays in `parts` is drawn as it is.
std::vector<FigurePart> TakeFaded(std::vector<FigurePart>& parts, Vec3 eye, const NearFade& fade);
// Whether `alpha` leaves anything worth drawing.
inline bool Shown(float alpha) { return alpha >= 0.01f; }

}  // namespace engine
