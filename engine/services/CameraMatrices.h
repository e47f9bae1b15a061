#pragma once
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"

namespace engine {

class Camera;

// World space has z forward (left-handed); GL eye space looks down -z. The view matrix
// mirrors z so that what a camera faces lands in front of it, not behind, and x stays right.
inline glm::mat4 ViewMatrix(Vec3 cameraPosition, Quat cameraRotation) {
  const glm::mat4 world = glm::translate(glm::mat4(1), cameraPosition) * glm::mat4_cast(cameraRotation);
  return glm::scale(glm::mat4(1), Vec3{1, 1, -1}) * glm::inverse(world);
}

// Perspective with the vertical field of view in degrees, as cameras are authored.
inline glm::mat4 ProjectionMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
}

// What `camera` shows on a screen of `screen` pixels: its projection, with the field of view
// and clip planes an author may leave degenerate made drawable, and its view from where it
// stands. The window draws with these and the headless trace records their product, so a
// point lands on the same canvas pixel in both.
glm::mat4 CameraProjection(const Camera& camera, Vec2 screen);
glm::mat4 CameraView(const Camera& camera);
inline glm::mat4 CameraViewProjection(const Camera& camera, Vec2 screen) {
  return CameraProjection(camera, screen) * CameraView(camera);
}

}  // namespace engine
