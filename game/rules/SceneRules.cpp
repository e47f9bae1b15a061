/*
 * Checks that the parts of a level scene fit together: tags, the hero's targets and waypoints,
 * traversal routes and reward counts. CheckSceneParts runs the checks in a fixed order and each
 * appends its messages to the shared error list, so one pass reports problems of several kinds.
 * The ground box is computed once and handed to both reach checks. Some checks stay silent where
 * another one already reports the same mistake, so changing one of them can lose or double a
 * message.
 */
#include "game/rules/SceneRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/characters/EnemyController.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"
#include "game/level/Rewards.h"

namespace {

namespace tag = contract::tag;

// Waypoints farther than this outside the ground are out of the level.
constexpr float kReach = 30.0f;

// Climbs from the object to its root and puts each parent's name in front, giving
// "Root/Child/Object", which tells apart objects that share a name.
std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name();
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// Collects the T components of live objects in the world's object order. The pointers are borrowed
// from the world, so the result must not outlive those components.
template <class T>
std::vector<const T*> All(const engine::World& world) {
  std::vector<const T*> out;
  for (const auto& o : world.objects())
    if (o->alive())
      for (const T* c : o->GetComponents<T>()) out.push_back(c);
  return out;
}

void CheckTags(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const std::vector<std::string>& tags = world.types().tags();
  // With no registered tags there is nothing to compare against, and every live object would be
  // reported.
  if (tags.empty()) return;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    if (std::find(tags.begin(), tags.end(), o->tag()) != tags.end()) continue;
    std::string names;
    for (const auto& t : tags) names += (names.empty() ? "" : ", ") + t;
    // A template's mistake is one line for all its copies, however each placement names them.
    const std::string where = sources.Where(*o, "tag");
    // The object's path appears only when the tag is set in the scene file. The template wording
    // leaves it out, because the path differs from copy to copy and would make each copy's line
    // different.
    const std::string who = sources.InSceneFile(where) ? "'" + PathOf(*o) + "' is tagged" : "its template tags it";
    errors.push_back(where + ": " + who + " \"" + o->tag() + "\", which no behaviour knows; expected one of " + names);
  }
}

void CheckTargets(const PlayerController& hero, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const std::vector<std::string>& tags = hero.gameObject().world().types().tags();
  for (size_t k = 0; k < hero.enemies.size(); ++k) {
    const engine::SceneObject* e = hero.enemies[k].get();
    if (!e || e->CompareTag(tag::Enemy) || e->CompareTag(tag::EnemyHead) || e->CompareTag(tag::Inocent)) continue;
    // The registry must be non-empty for this skip: with an empty one CheckTags returns early, so
    // an odd tag on a target has to be reported here.
    if (!tags.empty() && std::find(tags.begin(), tags.end(), e->tag()) == tags.end()) continue;  // CheckTags has it
    errors.push_back(sources.Where(hero, "enemies") + "/" + std::to_string(k) + ": '" + PathOf(*e) + "' is tagged \"" +
                     e->tag() + "\"; expected a target tagged \"Enemy\", \"EnemyHead\" or \"Inocent\"");
  }
}

// Axis-aligned bounds that start inside out, with lo at +infinity and hi at -infinity, so the
// first Add sets both corners without a special case.
struct Box {
  engine::Vec3 lo{INFINITY, INFINITY, INFINITY};
  engine::Vec3 hi{-INFINITY, -INFINITY, -INFINITY};
  bool empty() const { return lo.x > hi.x; }
  void Add(engine::Vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // On each axis at most one of the two differences is positive, and the zero covers a point
  // between the sides. With x from 0 to 10 and z from 0 to 10, a point at x 13, z -4 and a height
  // inside the box gives (3, 0, 4), a distance of 5. An empty box would give infinity, so callers
  // test empty() first.
  float Outside(engine::Vec3 p) const { return glm::length(glm::max(glm::max(lo - p, p - hi), engine::Vec3(0))); }
};

// The ground's extent: what the level can be played on.
Box Ground(const engine::World& world) {
  Box box;
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->CompareTag(tag::Ground)) continue;
    const engine::Vec3 c = o->transform().position();
    // Each ground object is taken as a unit cube stretched by its world scale: centred at x 5 with
    // scale 20, it spans -5 to 15. Several grounds merge into one box, so a gap between them
    // counts as inside.
    const engine::Vec3 half = glm::abs(o->transform().lossyScale()) * 0.5f;
    box.Add(c - half);
    box.Add(c + half);
  }
  return box;
}

void CheckReach(const PlayerController& hero, const Box& ground, const engine::SceneSources& sources,
                std::vector<std::string>& errors) {
  // Without a ground object the box is empty and there is no extent to measure from.
  if (ground.empty()) return;
  auto check = [&](const engine::Transform* t, const std::string& at) {
    if (!t) return;
    const float d = ground.Outside(t->position());
    // A waypoint exactly 30 units out still passes. Height counts like the other axes, and the
    // distance is cut to whole units for the message, so 42.8 reads as 42.
    if (d > kReach)
      errors.push_back(at + ": waypoint '" + PathOf(t->gameObject()) + "' lies " +
                       std::to_string(static_cast<long>(d)) + " units outside the ground; expected it within " +
                       std::to_string(static_cast<int>(kReach)));
  };
  for (size_t k = 0; k < hero.path.size(); ++k)
    check(hero.path[k].get(), sources.Where(hero, "path") + "/" + std::to_string(k));
}

// The points of a traversal route are waypoints too.
void CheckRouteReach(const engine::World& world, const Box& ground, const engine::SceneSources& sources,
                     std::vector<std::string>& errors) {
  if (ground.empty()) return;
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->CompareTag(tag::GrapPoint)) continue;
    // Only direct children are route points; objects nested deeper are not measured.
    for (const engine::Transform* t : o->transform().children()) {
      const float d = ground.Outside(t->position());
      if (d > kReach)
        errors.push_back(sources.Where(t->gameObject()) + ": route point '" + PathOf(t->gameObject()) + "' lies " +
                         std::to_string(static_cast<long>(d)) + " units outside the ground; expected it within " +
                         std::to_string(static_cast<int>(kReach)));
    }
  }
}

void CheckRoutes(const engine::World& world, const Gameplay& g, const engine::SceneSources& sources,
                 std::vector<std::string>& errors) {
  bool route = false, anchor = false;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    // A "GrapPoint" without children does not count as a route, since its children are the
    // waypoints. One usable route anywhere in the level is enough.
    route = route || (o->CompareTag(tag::GrapPoint) && !o->transform().children().empty());
    anchor = anchor || o->CompareTag(tag::PoleaPoint);
  }
  // Null records are passed over. The rope arm needs both a route and an anchor, the wings only a
  // route, so a rope record in a level with neither gives two messages.
  bool rope = false, wings = false;
  for (const auto& r : g.lstEventos) {
    rope = rope || (r && r->clipName == ClipName::ropearm);
    wings = wings || (r && r->clipName == ClipName::wings);
  }
  const std::string at = sources.Where(g, "lstEventos");
  if ((rope || wings) && !route)
    errors.push_back(at + ": a record plays \"" + std::string(rope ? "ropearm" : "wings") +
                     "\"; expected a \"GrapPoint\" route in the level (an object tagged \"GrapPoint\" whose children "
                     "are the waypoints of the traversal)");
  if (rope && !anchor)
    errors.push_back(at + ": a record plays \"ropearm\"; expected a \"PoleaPoint\" anchor in the level for the hook");
}

// Objects tagged `t` that are not part of another such object (a body, not its limbs).
int Placed(const engine::World& world, contract::Name t) {
  int n = 0;
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->CompareTag(t)) continue;
    // Climbs the parents until one carries the same tag. An enemy body with a tagged arm and a
    // tagged hand below it therefore counts once, because both limbs find a tagged ancestor.
    bool inside = false;
    for (const engine::Transform* p = o->transform().parent(); p && !inside; p = p->parent())
      inside = p->gameObject().CompareTag(t);
    if (!inside) ++n;
  }
  return n;
}

void CheckRewards(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  // Counted from tags rather than from controllers, the same way for enemies and hostages.
  const int enemies = Placed(world, tag::Enemy), hostages = Placed(world, tag::Inocent);
  // An enemy without its tag is reported by the enemy rules; the count would only repeat it.
  bool enemiesTagged = true;
  // One untagged EnemyController makes the enemy count too low, so the comparison with
  // totalEnemies is dropped for every Rewards. The hostage comparison below has no such condition.
  for (const EnemyController* e : All<EnemyController>(world))
    enemiesTagged = enemiesTagged && e->gameObject().CompareTag(tag::Enemy);
  for (const Rewards* r : All<Rewards>(world)) {
    if (enemiesTagged && r->totalEnemies != enemies)
      errors.push_back(sources.Where(*r, "totalEnemies") + ": totalEnemies is " + std::to_string(r->totalEnemies) +
                       " but the level places " + std::to_string(enemies) +
                       " enemies (objects tagged \"Enemy\"); expected the count it pays for");
    if (r->totalInocents != hostages)
      errors.push_back(sources.Where(*r, "totalInocents") + ": totalInocents is " + std::to_string(r->totalInocents) +
                       " but the level places " + std::to_string(hostages) +
                       " hostages (objects tagged \"Inocent\"); expected the count it pays for");
  }
}

}  // namespace

void CheckSceneParts(const engine::World& world, const engine::SceneSources& sources,
                     std::vector<std::string>& errors) {
  CheckTags(world, sources, errors);
  const auto directors = All<Gameplay>(world);
  const auto heroes = All<PlayerController>(world);
  // A scene without a director may have any number of heroes. With directors, a wrong count is
  // reported once, at the first of them, and each hero found is still checked below.
  if (!directors.empty() && heroes.size() != 1)
    errors.push_back(sources.Where(*directors[0]) + ": the level has " + std::to_string(heroes.size()) +
                     " heroes (PlayerController); expected exactly one to run its path");
  const Box ground = Ground(world);
  for (const PlayerController* hero : heroes) {
    CheckTargets(*hero, sources, errors);
    CheckReach(*hero, ground, sources, errors);
  }
  for (const Gameplay* g : directors) CheckRoutes(world, *g, sources, errors);
  CheckRouteReach(world, ground, sources, errors);
  CheckRewards(world, sources, errors);
}
