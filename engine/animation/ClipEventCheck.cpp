/*
 * Tests the timed events of animation controllers against the components that would receive them,
 * appending texts to the caller's list without clearing it. The main walk goes from living objects
 * to their animators, states and events. Each event meets the tests in a fixed order (operation
 * found, argument kind accepted, state name given, state name known), and the first that fails
 * ends the checks for that event. The helpers over child animators skip an animator without a
 * controller.
 */
#include "engine/animation/ClipEventCheck.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Climbs the parents and puts each name in front, so a hand under an arm under a root reads
// "root/arm/hand".
std::string PathOf(const SceneObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// std::to_string writes six decimals: 0.5 comes as "0.500000" and is cut to "0.5". The point stops
// the stripping, so 10 goes through "10." to "10" and keeps its own zero.
std::string Number(float f) {
  std::string s = std::to_string(f);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::set<std::string> StatesOn(const SceneObject& object) {
  std::set<std::string> names;
  for (const Animator* a : object.GetComponentsInChildren<Animator>(true))
    if (a->controller)
      for (const auto& state : a->controller->states) names.insert(state.name);
  return names;
}

const AnimatorController* FirstControllerOn(const SceneObject& object) {
  for (const Animator* a : object.GetComponentsInChildren<Animator>(true))
    if (a->controller) return a->controller.get();
  return nullptr;
}

void CheckClipEvents(const World& world, const SceneSources& sources, std::vector<std::string>& errors) {
  const TypeInfo* kind = world.types().Find<AnimatorController>();
  const std::string folder = kind ? kind->assetFolder : "animations";
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Animator* animator : o->GetComponents<Animator>()) {
      const AnimatorController* controller = animator->controller.get();
      if (!controller) continue;
      const std::string object = "'" + PathOf(*o) + "' (" + sources.Where(*o) + ")";
      // Kept per animator, so an operation missing from this object is reported once however many
      // events call it. Faults in arguments don't pass through this set.
      std::set<std::string> reported;
      for (size_t s = 0; s < controller->states.size(); ++s) {
        const AnimatorState& state = controller->states[s];
        const std::string at =
            sources.WhereAsset(folder, controller->assetName, "/states/" + std::to_string(s) + "/events");
        for (const AnimationEvent& e : state.events) {
          const std::string event =
              "state '" + state.name + "': the event at " + Number(e.time) + " s calls '" + e.operation + "'";
          // Several components may have an operation of this name, so all are gathered; a
          // component whose type is not registered has none to offer.
          std::vector<const OpInfo*> ops;
          for (const auto& c : o->components())
            if (const OpInfo* op = c->type() ? c->type()->FindOp(e.operation) : nullptr) ops.push_back(op);
          if (ops.empty()) {
            if (reported.insert(e.operation).second)
              errors.push_back(at + ": " + event + "; expected an operation of a component on " + object);
            continue;
          }
          const ArgKind have = KindOf(e.argument);
          bool fits = false, wantsState = false;
          for (const OpInfo* op : ops) {
            // One operation that accepts the kind is enough to pass, and one that wants a state is
            // enough to have the name checked.
            fits = fits || ArgFits(op->arg, have);
            wantsState = wantsState || op->argIsState;
          }
          if (!fits) {
            // The list is not empty here, so the first operation found can supply the expected
            // kind.
            errors.push_back(at + ": " + event + " with " + ArgKindName(have) + "; expected " +
                             ArgKindName(ops[0]->arg) + ", which it takes");
            continue;
          }
          // With no argument the call plays the state "", which exists nowhere.
          if (wantsState &&
              (have == ArgKind::None || (have == ArgKind::String && std::get<std::string>(e.argument).empty()))) {
            errors.push_back(at + ": " + event + " without a state name; expected the name of a state of the " +
                             "controllers on " + object + " as its argument");
            continue;
          }
          if (wantsState && have == ArgKind::String) {
            const auto& name = std::get<std::string>(e.argument);
            if (!StatesOn(*o).count(name))
              errors.push_back(at + ": " + event + " with \"" + name + "\"; expected a state of the controllers on " +
                               object);
          }
        }
      }
    }
  }
}

}  // namespace engine
