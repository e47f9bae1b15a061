/*
 * Picks the main camera and converts between world points and screen pixels. Both conversions
 * share the half height of the view at depth 1 and the screen size, so they undo each other for
 * points clear of the camera plane. The clip planes play no part in them.
 */
#include "engine/services/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Keeps a point on the camera plane finite instead of dividing by zero.
constexpr float kMinDepth = 1e-6f;

float SafeDepth(float z) {
  if (std::abs(z) >= kMinDepth) return z;
  // Keeps the side of the plane: -1e-9 becomes -1e-6, while 0 counts as in front.
  return z < 0 ? -kMinDepth : kMinDepth;
}

float HalfHeightAtUnitDepth(float fovDegrees) {
  // At 180 degrees the tangent would blow up; 90 degrees gives 1.
  const float fov = std::clamp(fovDegrees, 1e-3f, 179.0f);
  return std::tan(glm::radians(fov) * 0.5f);
}
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& b) {
  b.Field("fieldOfView", &Camera::fieldOfView).Doc("vertical field of view, degrees");
  b.Field("nearClipPlane", &Camera::nearClipPlane)
      .Doc("nearest distance drawn, units")
      .Field("farClipPlane", &Camera::farClipPlane)
      .Doc("farthest distance drawn, units");
}

Camera* Camera::Main(const World& world) {
  // The tagged camera through the tag lookup: effects ask for it as they appear, and a crowded
  // scene must not be walked for each of them.
  for (SceneObject* o : world.FindAllWithTag(kMainCameraTag))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  Camera* first = nullptr;
  for (Camera* c : world.FindComponents<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::SetScreenSize(Vec2 pixels) {
  // An infinite size would pass through max, so it is replaced by 1 first.
  screenSize_ = {std::max(1.0f, std::isfinite(pixels.x) ? pixels.x : 1.0f),
                 std::max(1.0f, std::isfinite(pixels.y) ? pixels.y : 1.0f)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float depth = SafeDepth(local.z);
  const float halfH = HalfHeightAtUnitDepth(fieldOfView);
  const float ndcX = local.x / (depth * halfH * aspect());
  const float ndcY = local.y / (depth * halfH);
  // Example: a 1080 x 1920 screen, 90 degrees and local (0, 1, 2) give ndcY 0.5 and pixel (540,
  // 1440). The returned z is the raw depth, not the one SafeDepth adjusted.
  return {(ndcX + 1) * 0.5f * screenSize_.x, (ndcY + 1) * 0.5f * screenSize_.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Transform& t = transform();
  const float halfH = HalfHeightAtUnitDepth(fieldOfView);
  const float ndcX = screen.x / screenSize_.x * 2 - 1;
  const float ndcY = screen.y / screenSize_.y * 2 - 1;
  // Multiplying by depth undoes the division; at depth 0 every pixel gives the camera's position.
  const Vec3 local{ndcX * screen.z * halfH * aspect(), ndcY * screen.z * halfH, screen.z};
  return t.position() + t.rotation() * local;
}

}  // namespace engine
