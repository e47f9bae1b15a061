#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/Rect.h"

namespace engine {

class Button;
class RectTransform;
class SceneObject;

// Pointer presses to the UI of one world. A press goes to the topmost element under its point
// that takes presses (a raycast-target Image or Text, a Button or a pointer-down receiver);
// canvases (nested ones too) are layers drawn in sortOrder, and within one a later sibling or a
// child draws over what came before. Inactive objects (and all below them) and disabled components are left out. From
// that element the press climbs to the nearest object with a Button or pointer-down receiver: its receivers get the
// press, then its Button clicks if interactable. An element with neither (a plain panel) still swallows the press.
class UiInput : public Subsystem {
 public:
  explicit UiInput(World& world) : world_(world) {}
  // The world's UI input, created on first use.
  static UiInput& Of(World& world);

  // Queues a press at a screen point; delivered in the input phase of the next frame.
  void Press(Vec2 screenPoint) { queue_.push_back(screenPoint); }
  size_t pendingPresses() const { return queue_.size(); }

  // The element a press at the point lands on, or null.
  SceneObject* TopmostAt(Vec2 screenPoint) const;
  // The object whose receivers and Button a press at the point reaches, or null.
  SceneObject* ReceiverAt(Vec2 screenPoint) const;
  // The Button a press at the point reaches (interactable or not), or null.
  Button* ButtonAt(Vec2 screenPoint) const;
  // The element's rect on screen; empty (holding no point) when no canvas is above it.
  Rect ScreenRect(const RectTransform& element) const;

  void Input() override;

 private:
  void Deliver(Vec2 point);

  World& world_;
  std::vector<Vec2> queue_;
};

}  // namespace engine
