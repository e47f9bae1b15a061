#include "game/level/RewardRules.h"

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/level/Rewards.h"

namespace {

// Components of the registered type `name` in the scene; kinds are found by name so the rule
// does not tie the level folder to every character class.
int Count(const engine::World& world, std::string_view name) {
  const engine::TypeInfo* type = world.types().Find(name);
  if (!type) return 0;
  int n = 0;
  for (const auto& o : world.objects())
    if (o->alive())
      for (const auto& c : o->components()) n += c->alive() && c->type() == type;
  return n;
}

}  // namespace

void CheckRewardCounts(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const int enemies = Count(world, "EnemyController");
  const int hostages = Count(world, "InocentController");
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Rewards* r : o->GetComponents<Rewards>()) {
      auto compare = [&](const char* field, int authored, int held, const char* what) {
        if (authored == held) return;
        errors.push_back(sources.Where(*r, field) + ": Rewards " + field + " is " + std::to_string(authored) +
                         " but the level holds " + std::to_string(held) + " " + what +
                         "; expected the number the win screen pays for");
      };
      compare("totalEnemies", r->totalEnemies, enemies, "enemies");
      compare("totalInocents", r->totalInocents, hostages, "hostages");
    }
  }
}
