#pragma once
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Math.h"

namespace engine {

// Where the fixed-size canvas sits inside a window of any size: scaled uniformly to fit and
// centred, with bars on the other axis. Window pixels have y down from the top; canvas
// pixels have y up from the bottom, like the UI's rects.
struct CanvasViewport {
  Vec2 canvasSize{1080, 1920};
  Vec2 offset{0, 0};  // window pixels from the top-left corner to the canvas's top-left
  float scale = 1;    // window pixels per canvas pixel

  // Fits `canvas` into a window of `window` pixels; a degenerate size gives scale 0.
  static CanvasViewport Fit(Vec2 window, Vec2 canvas) {
    CanvasViewport v;
    v.canvasSize = canvas;
    if (canvas.x <= 0 || canvas.y <= 0 || window.x <= 0 || window.y <= 0) {
      v.scale = 0;
      return v;
    }
    v.scale = std::min(window.x / canvas.x, window.y / canvas.y);
    v.offset = (window - canvas * v.scale) * 0.5f;
    return v;
  }

  // The canvas point under a window pixel; empty on the bars or with no canvas.
  std::optional<Vec2> ToCanvas(Vec2 windowPixel) const {
    if (scale <= 0) return std::nullopt;
    const Vec2 p = (windowPixel - offset) / scale;
    if (p.x < 0 || p.y < 0 || p.x > canvasSize.x || p.y > canvasSize.y) return std::nullopt;
    return Vec2{p.x, canvasSize.y - p.y};
  }

  // The window pixel showing a canvas point.
  Vec2 ToWindow(Vec2 canvasPoint) const { return offset + Vec2{canvasPoint.x, canvasSize.y - canvasPoint.y} * scale; }

  Vec2 shownSize() const { return canvasSize * scale; }  // the canvas area in window pixels
};

// A window for `canvas` on a display of `display` pixels: the canvas's shape, as tall as
// `fraction` of the display height but never wider than the display, nor bigger than the
// canvas itself; at least 1 x 1.
inline Vec2 FitWindowToDisplay(Vec2 display, Vec2 canvas, float fraction = 0.9f) {
  if (canvas.x <= 0 || canvas.y <= 0 || display.x <= 0 || display.y <= 0) return {540, 960};
  const float aspect = canvas.x / canvas.y;
  float h = std::min(display.y * fraction, canvas.y);
  if (h * aspect > display.x * fraction) h = display.x * fraction / aspect;
  return {std::max(1.0f, std::floor(h * aspect)), std::max(1.0f, std::floor(h))};
}

}  // namespace engine
