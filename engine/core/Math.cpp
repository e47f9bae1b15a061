/*
 * Vector and rotation helpers on top of glm. Near-zero lengths and parallel directions are caught
 * before a division or normalize could turn them into NaN. Euler and EulerAngles depend on the
 * same axis order, so a change to one needs the matching change in the other.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: any right axis perpendicular to f will do.
    r = glm::cross(Vec3(0, 0, 1), f);
    // Reached when f lies along z and the caller's up is parallel to it.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Quat Euler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;  // z first, then x, then y
}

Vec3 EulerAngles(Quat q) {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about 0.8 degrees of straight up or down, y and z turn about nearly the same axis and
    // cannot be told apart, so z is set to 0 and y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // fmod keeps the sign, so -90 stays -90 and is then lifted to 270.
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 a = from / lf, b = to / lt;
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return Quat(1, 0, 0, 0);
  // For opposite directions both the cross product and 1 + d vanish, so a half turn about any axis
  // perpendicular to a is used; kUp steps in when a lies along x.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vec3 axis = glm::cross(a, b);
  // Normalizing (1 + d, a x b) yields the half angle without trigonometry: at 90 degrees d is 0
  // and the cross product has length 1, giving w = 0.707, the cosine of 45.
  return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // Returning the target itself prevents overshoot and makes arrival exact, so callers can compare
  // for equality.
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

}  // namespace engine
