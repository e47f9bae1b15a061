#pragma once
#include <memory>
#include <string>

#include "engine/view/CanvasViewport.h"

namespace engine {

class World;

// The game window: an SDL2 window with an OpenGL 2.1 context and an ImGui context, showing
// the portrait canvas scaled to fit. Presses on it go to the UI as canvas points.
class Window {
 public:
  struct Settings {
    int width = 540;
    int height = 960;
    Vec2 canvasSize{1080, 1920};
    std::string title = "Freezeframe";
  };

  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window; false with a reason in `error` when there is no display or no GL.
  bool Open(const Settings& settings, std::string& error);
  bool isOpen() const;

  // Hands mouse and touch presses to the world's UI and begins a drawing frame; false once
  // the window was asked to close.
  bool PumpEvents(World& world);
  // Ends the drawing frame begun by PumpEvents and shows it.
  void Present();
  // Makes the next Present also write what it shows to `path` (PNG); the outcome is in
  // captureError() afterwards ("" when written).
  void CaptureNextPresent(std::string path) { capturePath_ = std::move(path); }
  const std::string& captureError() const { return captureError_; }

  // Where the canvas sits in the window, in window pixels (the unit ImGui draws in).
  const CanvasViewport& viewport() const { return viewport_; }
  // The same in framebuffer pixels (differs from window pixels on high-density displays).
  const CanvasViewport& framebufferViewport() const { return framebufferViewport_; }
  Vec2 framebufferSize() const { return framebufferSize_; }

 private:
  struct Impl;
  void UpdateViewports();
  void PressAt(World& world, Vec2 windowPixel);
  void Capture();

  std::unique_ptr<Impl> impl_;
  Settings settings_;
  CanvasViewport viewport_;
  CanvasViewport framebufferViewport_;
  Vec2 framebufferSize_{0, 0};
  bool frameBegun_ = false;
  std::string capturePath_;
  std::string captureError_;
};

}  // namespace engine
