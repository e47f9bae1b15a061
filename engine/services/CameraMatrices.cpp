#include "engine/services/CameraMatrices.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/services/Camera.h"

namespace engine {

glm::mat4 CameraProjection(const Camera& camera, Vec2 screen) {
  // A zero near plane or a far plane before it would divide by zero in the depth range.
  const float nearPlane = std::max(camera.nearClipPlane, 0.01f);
  const float farPlane = std::max(camera.farClipPlane, nearPlane * 2);
  const float aspect = std::max(screen.x, 1.0f) / std::max(screen.y, 1.0f);
  return ProjectionMatrix(std::clamp(camera.fieldOfView, 1.0f, 179.0f), aspect, nearPlane, farPlane);
}

glm::mat4 CameraView(const Camera& camera) {
  return ViewMatrix(camera.transform().position(), camera.transform().rotation());
}

}  // namespace engine
