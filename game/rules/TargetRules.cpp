#include "game/rules/TargetRules.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/core/Eventos.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerTable.h"
#include "game/level/Gameplay.h"

namespace {

bool TakesATarget(const PowerRow& row) {
  return row.aim == AimRule::FrontOfQueue || row.aim == AimRule::FirstActive || row.queue == QueueRule::DropN;
}

// The first power of `state` on the hero's models that aims from the target queue; "" for none.
std::string TargetedPower(const PlayerController& hero, std::string_view state) {
  for (const engine::SceneObject* model : {hero.hero.get(), hero.hulk.get()}) {
    if (!model) continue;
    for (const engine::Animator* a : model->GetComponentsInChildren<engine::Animator>(true)) {
      const engine::AnimatorController* c = a->controller.get();
      const int s = c ? c->FindState(state) : -1;
      if (s < 0) continue;
      for (const auto& e : c->states[static_cast<size_t>(s)].events)
        if (const PowerRow* row = FindPowerRow(e.operation); row && TakesATarget(*row)) return e.operation;
    }
  }
  return {};
}

}  // namespace

void CheckPowerTargets(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors) {
  std::vector<const PlayerController*> heroes;
  std::vector<const Gameplay*> directors;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const PlayerController* h : o->GetComponents<PlayerController>()) heroes.push_back(h);
    for (const Gameplay* g : o->GetComponents<Gameplay>()) directors.push_back(g);
  }
  for (const PlayerController* hero : heroes) {
    if (!hero->enemies.empty()) continue;
    for (const Gameplay* g : directors)
      for (size_t k = 0; k < g->lstEventos.size(); ++k) {
        const Eventos* rec = g->lstEventos[k].get();
        if (!rec || rec->instances <= 0) continue;  // plays nothing
        const std::string power = TargetedPower(*hero, StateName(rec->clipName));
        if (power.empty()) continue;
        errors.push_back(sources.Where(*hero, "enemies") + ": the target queue is empty, but record " +
                         std::to_string(k) + " of " + sources.Where(*g, "lstEventos") + " (stop " +
                         std::to_string(rec->idEvento) + ", option " + std::to_string(rec->idToma) + ") plays \"" +
                         std::string(StateName(rec->clipName)) + "\", whose " + power +
                         " aims at the queue; expected the enemies it is meant for in enemies");
      }
  }
}
