#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A click binding written in content: operation `operation` with `argument`, sent by name to
// every component of `target` that has it.
struct ButtonListener {
  Ref<SceneObject> target;
  std::string operation;
  Arg argument;

  static void Describe(TypeBuilder<ButtonListener>& t) {
    t.Field("target", &ButtonListener::target)
        .Doc("the object whose components get the call")
        .Field("operation", &ButtonListener::operation)
        .Doc("operation called on the target when the button is clicked");
    t.Field("argument", &ButtonListener::argument)
        .Doc("the operation's argument: a number, a text, or {\"object\": \"#id\"}")
        .Example("\"level13/give-up\"");
  }
};

// A tappable element. A press reaching it clicks it when it is interactable; when it is not,
// the press stops here and clicks nothing (nothing beneath it is pressed either).
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonListener> onClick;  // content bindings, called before code listeners

  static void Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Doc("a press clicks it; false: it swallows presses and does nothing")
        .Field("onClick", &Button::onClick)
        .Doc("calls made in order when the button is clicked")
        .Example("[{\"target\": \"#hero\", \"operation\": \"StopGame\", \"argument\": \"level13/give-up\"}]");
    t.Op("Click", &Button::Click);
  }

  using Token = Event<>::Token;
  // Code listeners run after the content bindings, in the order they were added.
  Token AddListener(std::function<void()> fn) { return code_.Subscribe(std::move(fn)); }
  void RemoveListener(Token token) { code_.Unsubscribe(token); }
  // Removes the code listeners; the content bindings stay, as authored.
  void RemoveAllListeners() { code_.Clear(); }
  size_t codeListenerCount() const { return code_.size(); }

  // Runs every listener whatever `interactable` says; taps go through UiInput, which checks it.
  // A binding whose target is gone is skipped with a warning; the others still run.
  void Click();

 private:
  Event<> code_;
};

}  // namespace engine
