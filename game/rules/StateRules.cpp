/*
 * Looks through a scene for animation states that will be asked for but that no controller holds,
 * and appends a message for each gap. CheckPlayedStates runs three passes over the world's live
 * objects: option records against the hero's models, states that behaviours declare, and button
 * bindings. Each pass looks a state name up in the set engine::StatesOn gives for an object, and
 * words its message with PathOf, Describe and SceneSources. The passes share nothing but the
 * errors vector, so their order only sets the order of the messages.
 */
#include "game/rules/StateRules.h"

#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipEventCheck.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"

namespace {

// Built from the leaf up, each parent going in front: "Model" becomes "Hero/Model", then
// "Level/Hero/Model". An object without a parent gives just its name.
std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name();
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// When AnimatorController is not a registered type the folder falls back to "animations", so a
// message can still name a place.
std::string ControllerFolder(const engine::World& world) {
  const engine::TypeInfo* t = world.types().Find<engine::AnimatorController>();
  return t ? t->assetFolder : "animations";
}

// "'Hero/Model' (file: /pointer)", and its first controller's file when it has one.
std::string Describe(const engine::World& world, const engine::SceneObject& on, const engine::SceneSources& sources) {
  std::string text = "'" + PathOf(on) + "' (" + sources.Where(on) + ")";
  // A controller with an empty asset name has no file to point to, so the text then ends at the
  // object's own place.
  if (const engine::AnimatorController* c = engine::FirstControllerOn(on); c && !c->assetName.empty())
    text += ", controller " + sources.WhereAsset(ControllerFolder(world), c->assetName);
  return text;
}

void CheckRecords(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const engine::TypeInfo* kind = world.types().Find<Eventos>();
  const std::string folder = kind ? kind->assetFolder : "records";
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    const PlayerController* hero = o->GetComponent<PlayerController>();
    if (!hero) continue;
    // With no separate normal model set, the states are looked for on the hero's own object.
    const engine::SceneObject& normal = hero->hero ? *hero->hero : *o;
    const std::set<std::string> normalStates = engine::StatesOn(normal);
    const std::set<std::string> hulkStates = hero->hulk ? engine::StatesOn(*hero->hulk) : std::set<std::string>{};
    // Kept per hero: a record listed twice, or by two directors, is checked once for this hero and
    // again for the next. Records are told apart by assetName alone.
    std::set<std::string> reported;
    for (const auto& d : world.objects()) {
      if (!d->alive()) continue;
      for (const Gameplay* g : d->GetComponents<Gameplay>()) {
        for (const auto& ref : g->lstEventos) {
          const Eventos* rec = ref.get();
          // A record of no plays needs no state.
          if (!rec || rec->instances <= 0 || !reported.insert(rec->assetName).second) continue;
          const std::string state(StateName(rec->clipName));
          // These two clips are looked up on both models, so one record can give two messages;
          // other clips concern the normal model only.
          const bool keepsForm = rec->clipName == ClipName::nothing || rec->clipName == ClipName::hulk;
          const std::string at = sources.WhereAsset(folder, rec->assetName, "/clipName");
          if (!normalStates.count(state))
            errors.push_back(at + ": plays \"" + state + "\"; expected a state of that name on the hero's model " +
                             Describe(world, normal, sources));
          if (keepsForm && hero->hulk && !hulkStates.count(state))
            errors.push_back(at + ": plays \"" + state +
                             "\", which a hero in hulk form plays as he is; expected a state of that name on the "
                             "hulk model " +
                             Describe(world, *hero->hulk, sources));
        }
      }
    }
  }
}

// Each type carries functions that, handed the component cast to its own type, fill in the states
// it plays. The names come from the component's present values, so two components of one type can
// ask for different states.
void CheckDeclared(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const auto& c : o->components()) {
      const engine::TypeInfo* type = c->type();
      if (!type || type->plays.empty() || !c->alive()) continue;
      engine::PlayedStates played;
      for (const auto& fn : type->plays) fn(type->cast(c.get()), played);
      // Fresh for each component: a state it declares twice on one object is reported once, while
      // another component missing the same state gets its own message.
      std::set<std::pair<const engine::SceneObject*, std::string>> seen;
      for (const auto& entry : played.entries) {
        // An entry that names no object means the one the component sits on.
        const engine::SceneObject& on = entry.on ? *entry.on : *o;
        if (entry.state.empty() || !seen.insert({&on, entry.state}).second) continue;
        // Asked first so that a missing controller gets its own message instead of being told as a
        // missing state.
        if (!engine::FirstControllerOn(on)) {
          errors.push_back(sources.Where(*c) + ": " + type->name + " plays \"" + entry.state +
                           "\"; expected an animator with a controller on '" + PathOf(on) + "' or below it");
        } else if (!engine::StatesOn(on).count(entry.state)) {
          errors.push_back(sources.Where(*c) + ": " + type->name + " plays \"" + entry.state +
                           "\"; expected a state of that name on " + Describe(world, on, sources));
        }
      }
    }
  }
}

void CheckBindings(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const engine::Button* b : o->GetComponents<engine::Button>()) {
      for (size_t k = 0; k < b->onClick.size(); ++k) {
        const engine::ButtonListener& l = b->onClick[k];
        // Points at the single listener, so the second binding of a button reads as its onClick
        // place followed by "/1", and the messages below add the field to it.
        const std::string at = sources.Where(*b, "onClick") + "/" + std::to_string(k);
        if (!l.target) {
          errors.push_back(at + "/target: the click binding has no target; expected the object to call");
          continue;
        }
        // Several components of the target may offer an operation of this name, so all matches are
        // gathered and judged together.
        std::vector<const engine::OpInfo*> ops;
        for (const auto& c : l.target->components())
          if (const engine::OpInfo* op = c->type() ? c->type()->FindOp(l.operation) : nullptr) ops.push_back(op);
        // Leaving here also guarantees that ops[0] exists for the argument message below.
        if (ops.empty()) {
          errors.push_back(at + "/operation: '" + PathOf(*l.target) + "' has no operation '" + l.operation +
                           "'; expected one of its components' operations");
          continue;
        }
        const engine::ArgKind have = engine::KindOf(l.argument);
        bool fits = false, wantsState = false;
        for (const engine::OpInfo* op : ops) {
          fits = fits || engine::ArgFits(op->arg, have);
          wantsState = wantsState || op->argIsState;
        }
        // One operation that accepts the argument is enough, but the message names the kind the
        // first one takes. The state lookup tests for String before std::get, which throws when
        // the variant holds something else.
        if (!fits) {
          errors.push_back(at + "/argument: '" + l.operation + "' takes " + engine::ArgKindName(ops[0]->arg) +
                           "; expected that, got " + engine::ArgKindName(have));
        } else if (wantsState && have == engine::ArgKind::String &&
                   !engine::StatesOn(*l.target).count(std::get<std::string>(l.argument))) {
          errors.push_back(at + "/argument: \"" + std::get<std::string>(l.argument) +
                           "\"; expected a state of the controllers on " + Describe(world, *l.target, sources));
        }
      }
    }
  }
}

}  // namespace

void CheckPlayedStates(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors) {
  CheckRecords(world, sources, errors);
  CheckDeclared(world, sources, errors);
  CheckBindings(world, sources, errors);
}
