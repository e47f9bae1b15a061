#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class World;

// A perspective view from its object's transform, looking along the object's forward (+z)
// with its up as up. Screen pixels run from the bottom-left corner, y up.
class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  static void Describe(TypeBuilder<Camera>& b);

  // The first active, enabled camera on an object tagged "MainCamera", else the first
  // active, enabled camera; null when there is none.
  static Camera* Main(const World& world);

  // Size of the view in pixels; portrait 1080 x 1920 until the window says otherwise.
  Vec2 screenSize() const { return screenSize_; }
  // Sizes below one pixel are raised to one, so projections stay finite.
  void SetScreenSize(Vec2 pixels);
  float aspect() const { return screenSize_.x / screenSize_.y; }

  // Pixel position of a world point (x right, y up from the bottom) and, in z, its distance
  // in front of the camera along its forward axis (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Inverse of WorldToScreenPoint: the world point at pixel (x, y) and depth z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

 private:
  Vec2 screenSize_{1080, 1920};
};

}  // namespace engine
