#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

// World conventions: y up, z forward, x right.
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Rotation facing along `forward` with world up as up; identity for a zero direction.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Spherical interpolation with t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to [0, 1]
// Euler angles in degrees, applied z, then x, then y.
Quat Euler(Vec3 degrees);
Vec3 EulerAngles(Quat q);  // degrees in [0, 360)
// Shortest rotation turning direction `from` onto `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
float Distance(Vec3 a, Vec3 b);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float Clamp01(float v);

}  // namespace engine
