#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class SceneObject;

// One pointer press, as handed to pointer-down receivers. Pointers are valid during the call.
struct PointerEvent {
  Vec2 position{0, 0};              // screen point, canvas units
  SceneObject* hit = nullptr;       // the topmost element under the point
  SceneObject* receiver = nullptr;  // the object whose handlers get the press (hit or a parent)
};

// Implemented by components (game behaviours too) that react to presses on their object.
class PointerDownReceiver {
 public:
  virtual ~PointerDownReceiver() = default;
  virtual void OnPointerDown(const PointerEvent& event) = 0;
};

// Pointer-down listeners added from code.
class PointerDownHandler : public Component, public PointerDownReceiver {
 public:
  static void Describe(TypeBuilder<PointerDownHandler>&) {}

  using Token = Event<const PointerEvent&>::Token;
  Token AddListener(std::function<void(const PointerEvent&)> fn) { return listeners_.Subscribe(std::move(fn)); }
  void RemoveListener(Token token) { listeners_.Unsubscribe(token); }
  void RemoveAllListeners() { listeners_.Clear(); }

  void OnPointerDown(const PointerEvent& event) override { listeners_.Raise(event); }

 private:
  Event<const PointerEvent&> listeners_;
};

}  // namespace engine
