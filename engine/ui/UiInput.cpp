/*
 * Turns queued screen presses into pointer-down calls and button clicks. Walk goes through the
 * canvas layers in draw order and keeps the last element under the point that takes presses;
 * ReceiverFrom then climbs from it to the first object that reacts. The queries share these steps
 * with delivery and cache nothing, so they answer for the scene as it is at the call.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
bool Usable(const Component& c) { return c.alive() && c.enabled(); }

// Wider than Reacts: a raycast-target Image or Text stops a press here without being able to
// handle it.
bool TakesPresses(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (!Usable(*c)) continue;
    if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
    if (auto* txt = dynamic_cast<const Text*>(c.get()); txt && txt->raycastTarget) return true;
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const PointerDownReceiver*>(c.get())) return true;
  }
  return false;
}

Button* FirstButton(const SceneObject& o) {
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<Button*>(c.get()); b && Usable(*b)) return b;
  return nullptr;
}

bool Reacts(const SceneObject& o) {
  if (FirstButton(o)) return true;
  return std::any_of(o.components().begin(), o.components().end(), [](const auto& c) {
    return Usable(*c) && dynamic_cast<const PointerDownReceiver*>(c.get()) != nullptr;
  });
}

// Depth first in draw order; the last element holding the point is the topmost.
void Walk(SceneObject& o, const UiFrame& parent, bool root, Vec2 p, SceneObject*& top) {
  if (!o.activeSelf()) return;
  UiFrame frame = parent;
  // Stays false for an object without a RectTransform: it cannot be hit itself, but its children
  // are still walked in the parent's frame.
  bool placed = root;
  if (!root) {
    if (o.GetComponent<Canvas>()) return;  // a nested canvas is a layer of its own, as drawn
    if (const auto* rt = o.GetComponent<RectTransform>()) {
      frame = ChildFrame(parent, *rt);
      placed = true;
    }
  }
  if (placed && frame.rect.Contains(p) && TakesPresses(o)) top = &o;
  // Children are walked even when this rect misses the point, so one that sticks out of its parent
  // can still be hit.
  for (Transform* child : o.transform().children()) Walk(child->gameObject(), frame, false, p, top);
}

// The nearest object from `hit` up to its canvas that reacts to presses.
SceneObject* ReceiverFrom(SceneObject* hit) {
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    // Tested before the canvas check, so a receiver on the canvas object itself still gets the
    // press.
    if (Reacts(t->gameObject())) return &t->gameObject();
    if (t->gameObject().GetComponent<Canvas>()) break;  // presses do not leave their canvas
  }
  return nullptr;
}

// Every live canvas, nested ones too, in draw order.
std::vector<Canvas*> Layers(const World& world) {
  std::vector<Canvas*> out;
  for (Canvas* c : world.FindComponents<Canvas>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so canvases with equal sortOrder keep the order FindComponents gave them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}
}  // namespace

UiInput& UiInput::Of(World& world) {
  if (auto* u = world.GetSubsystem<UiInput>()) return *u;
  return world.AddSubsystem<UiInput>(world);
}

SceneObject* UiInput::TopmostAt(Vec2 point) const {
  SceneObject* top = nullptr;
  // `top` carries over between layers: a higher canvas replaces it only if something there takes
  // the press.
  for (Canvas* c : Layers(world_)) Walk(c->gameObject(), CanvasFrame(*c), true, point, top);
  return top;
}

SceneObject* UiInput::ReceiverAt(Vec2 point) const { return ReceiverFrom(TopmostAt(point)); }

Button* UiInput::ButtonAt(Vec2 point) const {
  SceneObject* r = ReceiverAt(point);
  return r ? FirstButton(*r) : nullptr;
}

Rect UiInput::ScreenRect(const RectTransform& element) const {
  UiFrame frame;
  return ScreenFrameOf(element.gameObject(), frame) ? frame.rect : Rect{};
}

void UiInput::Input() {
  // Presses queued by handlers during delivery wait for the next frame.
  std::vector<Vec2> presses;
  presses.swap(queue_);
  // Each press looks up its target afresh, after the handlers of the one before have run.
  for (Vec2 p : presses) Deliver(p);
}

void UiInput::Deliver(Vec2 point) {
  SceneObject* hit = TopmostAt(point);
  SceneObject* receiver = ReceiverFrom(hit);
  if (!receiver) return;
  const PointerEvent event{point, hit, receiver};
  std::vector<Ref<Component>> handlers;  // a handler may disable or destroy the others
  for (const auto& c : receiver->components())
    if (Usable(*c) && dynamic_cast<PointerDownReceiver*>(c.get())) handlers.emplace_back(c.get());
  // Chosen before the handlers run, so a button they add is not clicked by this press; its state
  // is checked again below because they may have disabled or destroyed it.
  Ref<Button> button(FirstButton(*receiver));
  for (auto& h : handlers)
    if (h && h->isActiveAndEnabled()) dynamic_cast<PointerDownReceiver&>(*h).OnPointerDown(event);
  if (button && button->isActiveAndEnabled() && button->interactable) button->Click();
}

}  // namespace engine
