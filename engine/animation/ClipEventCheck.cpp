#include "engine/animation/ClipEventCheck.h"

#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"

namespace engine {

namespace {
bool ObjectHasOp(const SceneObject& o, const std::string& op) {
  for (const auto& c : o.components())
    if (HasOp(*c, op)) return true;
  return false;
}

std::string PathOf(const SceneObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}
}  // namespace

void CheckClipEvents(const World& world, const std::string& where, std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Animator* animator : o->GetComponents<Animator>()) {
      const AnimatorController* controller = animator->controller.get();
      if (!controller) continue;
      std::set<std::string> reported;
      for (const AnimatorState& state : controller->states)
        for (const AnimationEvent& e : state.events)
          if (!ObjectHasOp(*o, e.operation) && reported.insert(e.operation).second)
            errors.push_back(where + ": '" + PathOf(*o) + "': controller '" + controller->assetName + "' state '" +
                             state.name + "' has an event calling '" + e.operation +
                             "'; expected an operation of a component on that object");
    }
  }
}

}  // namespace engine
