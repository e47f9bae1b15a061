/*
 * Carries out a click: content bindings go out as messages by name, then the code listeners are
 * raised.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

void Button::Click() {
  // A copy: a listener may rebind this button or remove it.
  const std::vector<ButtonListener> bindings = onClick;
  for (size_t i = 0; i < bindings.size(); ++i) {
    const ButtonListener& b = bindings[i];
    const std::string where = "button '" + name() + "' click binding " + std::to_string(i);
    // Tested just before each send, because an earlier binding's operation may have destroyed this
    // target.
    if (!b.target) {
      LogWarning(where + " ('" + b.operation + "'): its target is gone");
      continue;
    }
    if (b.operation.empty()) {
      LogWarning(where + ": no operation named");
      continue;
    }
    world().SendMessage(*b.target, b.operation, b.argument);
  }
  code_.Raise();
}

}  // namespace engine
