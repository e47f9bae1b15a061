#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/view/CanvasViewport.h"

namespace engine {

class World;

// The game window: an SDL2 window with an OpenGL 2.1 context and an ImGui context, showing
// the portrait canvas scaled to fit. Presses on it go to the UI as canvas points.
class Window {
 public:
  struct Settings {
    // 0: fit to the display (the canvas's shape, at most 90% of the display's height).
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    Vec2 canvasSize{1080, 1920};
    std::string title = "Freezeframe";
  };
  // Keys the window reports (designer tools); the game itself is played with taps.
  enum class Key { Inspector, Reload, Pause, Step, FullScreen, Count };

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
  // Queues a left-button press and release at a window pixel, as the mouse would send them;
  // the next PumpEvents delivers it. False when the event queue refused it.
  bool PushMouseClick(Vec2 windowPixel);
  // Whether `key` was pressed since the last call for it.
  bool TakeKey(Key key);
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Window-pixel size (what SDL calls the window size).
  Vec2 size() const;
  // Reads what was drawn so far this frame (framebuffer pixels, RGB, top row first).
  std::vector<unsigned char> ReadPixels(int& width, int& height) const;

  // Ends the drawing frame begun by PumpEvents and shows it.
  void Present();
  // Makes the next Present also write what it shows to `path` (PNG); the outcome is in
  // captureError() afterwards ("" when written).
  void CaptureNextPresent(std::string path) { capturePath_ = std::move(path); }
  const std::string& captureError() const { return captureError_; }
  // Called in every Present once the frame is drawn and before it is shown (checks read
  // the frame's pixels here).
  void OnFrameDrawn(std::function<void()> fn) { afterDraw_ = std::move(fn); }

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
  bool fullscreen_ = false;
  bool keys_[static_cast<int>(Key::Count)] = {};
  std::string capturePath_;
  std::string captureError_;
  std::function<void()> afterDraw_;
};

}  // namespace engine
