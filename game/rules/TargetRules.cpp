#include "game/rules/TargetRules.h"

#include <algorithm>
#include <map>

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

// Calls `visit` with `state` of each controller on the hero's models (his own, then his hulk's)
// that has one, until it returns true.
template <class Visit>
void VisitHeroStates(const PlayerController& hero, std::string_view state, Visit&& visit) {
  for (const engine::SceneObject* model : {hero.hero.get(), hero.hulk.get()}) {
    if (!model) continue;
    for (const engine::Animator* a : model->GetComponentsInChildren<engine::Animator>(true)) {
      const engine::AnimatorController* c = a->controller.get();
      const int s = c ? c->FindState(state) : -1;
      if (s >= 0 && visit(c->states[static_cast<size_t>(s)])) return;
    }
  }
}

// The first power of `state` on the hero's models that aims from the target queue; "" for none.
std::string TargetedPower(const PlayerController& hero, std::string_view state) {
  std::string power;
  VisitHeroStates(hero, state, [&](const engine::AnimatorState& st) {
    for (const auto& e : st.events)
      if (const PowerRow* row = FindPowerRow(e.operation); row && TakesATarget(*row)) {
        power = e.operation;
        return true;
      }
    return false;
  });
  return power;
}

// The queue entries one play of `state` takes: one per power aimed from the front or at a found
// entry, `enemyDeleted` per head bomb. A destroyed entry at the front costs one more, so this is
// what it takes at the least.
size_t QueueTaken(const PlayerController& hero, std::string_view state) {
  size_t taken = 0;
  VisitHeroStates(hero, state, [&](const engine::AnimatorState& st) {
    for (const auto& e : st.events) {
      const PowerRow* row = FindPowerRow(e.operation);
      if (!row) continue;
      if (row->queue == QueueRule::ConsumeFront || row->queue == QueueRule::EraseFound) taken += 1;
      else if (row->queue == QueueRule::DropN) taken += static_cast<size_t>(std::max(hero.enemyDeleted, 0));
    }
    return true;  // the first controller that has the state plays it
  });
  return taken;
}

// The right answers, stop after stop, use the queue up: a stop whose answer needs more entries
// than the earlier ones left fires at nobody, though the level may still be won.
void CheckQueueLastsTheRightPath(const PlayerController& hero, const Gameplay& g, const engine::SceneSources& sources,
                                 std::vector<std::string>& errors) {
  std::map<int, size_t> rightAt;  // stop -> index of its right record
  for (size_t k = 0; k < g.lstEventos.size(); ++k)
    if (const Eventos* rec = g.lstEventos[k].get(); rec && rec->correctChoise && !rightAt.count(rec->idEvento))
      rightAt[rec->idEvento] = k;
  size_t used = 0;
  for (const auto& [stop, k] : rightAt) {
    const Eventos& rec = *g.lstEventos[k];
    if (rec.instances <= 0) continue;
    const size_t takes = QueueTaken(hero, StateName(rec.clipName)) * static_cast<size_t>(rec.instances);
    if (takes == 0) continue;
    used += takes;
    if (used <= hero.enemies.size()) continue;
    errors.push_back(sources.Where(hero, "enemies") + ": the target queue holds " +
                     std::to_string(hero.enemies.size()) + ", but the right answers up to stop " +
                     std::to_string(stop) + " take " + std::to_string(used) + " (record " + std::to_string(k) + " of " +
                     sources.Where(g, "lstEventos") + ", option " + std::to_string(rec.idToma) + ", plays \"" +
                     std::string(StateName(rec.clipName)) + "\" " + std::to_string(rec.instances) +
                     " time(s)); expected an enemy in enemies for every shot, in the order the stops use them");
    return;
  }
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
    if (!hero->enemies.empty()) {
      for (const Gameplay* g : directors) CheckQueueLastsTheRightPath(*hero, *g, sources, errors);
      continue;
    }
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
