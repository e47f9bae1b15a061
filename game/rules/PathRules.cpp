/*
 * Checks that the hero's path can be run and that its stops agree with the director's records,
 * appending a message to the caller's list for each problem found. CheckHeroPath takes each live
 * PlayerController in turn: first the points themselves are judged, then the path's "TimeStop"
 * waypoints are compared with those in the scene and with the highest stop number in the records.
 * Nothing in the world is changed, and a problem found early does not end the later checks.
 */
#include "game/rules/PathRules.h"

#include <algorithm>

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/core/Eventos.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"

namespace {

namespace tag = contract::tag;

// Waypoints closer than this are one point to the runner: it arrives at both in the same step.
constexpr float kSamePoint = 0.01f;

void CheckPoints(const PlayerController& hero, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  const std::string at = sources.Where(hero, "path");
  if (hero.path.size() < 2)
    errors.push_back(at + ": the path has " + std::to_string(hero.path.size()) +
                     (hero.path.size() == 1 ? " waypoint" : " waypoints") +
                     "; expected at least 2 to run from one to the next");
  for (size_t k = 0; k < hero.path.size(); ++k) {
    const engine::Transform* t = hero.path[k].get();
    if (!t) continue;  // a null reference is reported with the other references
    if (t == &hero.transform())
      errors.push_back(at + "/" + std::to_string(k) +
                       ": the waypoint is the hero himself; expected a point he runs to");
    // Null for the first waypoint and after a null reference, so only direct neighbours are
    // compared. A waypoint listed twice in a row is at distance 0 from itself and is reported too.
    const engine::Transform* prev = k > 0 ? hero.path[k - 1].get() : nullptr;
    if (prev && glm::length(prev->position() - t->position()) < kSamePoint)
      errors.push_back(at + "/" + std::to_string(k) + ": waypoint '" + t->gameObject().name() + "' is where waypoint " +
                       std::to_string(k - 1) + " is; expected each waypoint apart from the one before it");
  }
}

// The path's waypoints without the "TimeStop" tag, by index, name and tag: when stops are
// missing, one of them is likely the stop that lost its tag.
std::string UntaggedWaypoints(const PlayerController& hero) {
  std::string out;
  for (size_t k = 0; k < hero.path.size(); ++k) {
    const engine::Transform* t = hero.path[k].get();
    if (!t || t->gameObject().CompareTag(tag::TimeStop)) continue;
    out += (out.empty() ? "" : ", ") + std::to_string(k) + " '" + t->gameObject().name() + "' (tagged \"" +
           t->gameObject().tag() + "\")";
  }
  return out;
}

void CheckStopsOnPath(const engine::World& world, const PlayerController& hero, const engine::SceneSources& sources,
                      std::vector<std::string>& errors) {
  // Counts path entries, not distinct objects: a "TimeStop" waypoint that the path visits twice
  // gives two stops.
  int onPath = 0;
  for (const auto& ref : hero.path)
    if (ref && ref->gameObject().CompareTag(tag::TimeStop)) ++onPath;
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->CompareTag(tag::TimeStop)) continue;
    // Matched by the identity of the transform, so another waypoint with the same name or position
    // does not count.
    const bool listed =
        std::any_of(hero.path.begin(), hero.path.end(), [&](const auto& ref) { return ref.get() == &o->transform(); });
    if (!listed)
      errors.push_back(sources.Where(*o) + ": \"TimeStop\" waypoint '" + o->name() +
                       "' is not on the hero's path; expected it in " + sources.Where(hero, "path") +
                       ", or its stop never opens");
  }
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const Gameplay* g : o->GetComponents<Gameplay>()) {
      // Stops are numbered from 1, so the highest idEvento is the number of stops the records
      // need. With ids 1, 3 and 3 and two tagged waypoints, 3 > 2 is reported. An empty list
      // leaves 0, which no path falls short of.
      int highest = 0;
      for (const auto& rec : g->lstEventos)
        if (rec) highest = std::max(highest, rec->idEvento);
      if (highest <= onPath) continue;
      // Built only once stops are known to be missing, as a hint that ends the message.
      const std::string untagged = UntaggedWaypoints(hero);
      errors.push_back(
          sources.Where(hero, "path") + ": the records of " + sources.Where(*g, "lstEventos") + " name " +
          std::to_string(highest) + " stops but the path passes " + std::to_string(onPath) +
          (onPath == 1 ? " waypoint" : " waypoints") + " tagged \"TimeStop\"; expected one such waypoint per stop" +
          (untagged.empty() ? "" : "; waypoints without the tag, one of which may have lost it: " + untagged));
    }
  }
}

}  // namespace

void CheckHeroPath(const engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const PlayerController* hero : o->GetComponents<PlayerController>()) {
      CheckPoints(*hero, sources, errors);
      CheckStopsOnPath(world, *hero, sources, errors);
    }
  }
}
