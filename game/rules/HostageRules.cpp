/*
 * Finds hostages whom the hero never comes close enough to free. Runs turns each hero's path and
 * each traversal route into a line of points, PolylineDistance measures how near a hostage lies to
 * each line, and the smallest result is held against her saveDistance. Positions are taken as
 * built, so movement during play is not considered.
 */
#include "game/rules/HostageRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "game/characters/InocentController.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"

namespace {

// "0.5", "3", not "3.000000".
std::string Number(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

using engine::Vec3;

float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // `t` is the share of the way from a to b, held within the segment. For a at 0, b at 10 and p at
  // 12 on one axis, 1.2 becomes 1 and the distance is 2. Equal end points would divide by zero, so
  // `t` is 0 there and the distance to a is taken.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + t * ab));
}

float PolylineDistance(Vec3 p, const std::vector<Vec3>& line) {
  float best = INFINITY;
  // The last point is measured alone, so a hero with no path still counts by his start position;
  // an empty line gives infinity.
  for (size_t k = 0; k < line.size(); ++k)
    best = std::min(best, k + 1 < line.size() ? SegmentDistance(p, line[k], line[k + 1]) : glm::length(p - line[k]));
  return best;
}

// The lines the hero can run along: from his start through his path, and each traversal route.
std::vector<std::vector<Vec3>> Runs(const engine::World& world) {
  std::vector<std::vector<Vec3>> runs;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const PlayerController* hero : o->GetComponents<PlayerController>()) {
      std::vector<Vec3> line{hero->transform().position()};
      for (const auto& w : hero->path)
        if (w) line.push_back(w->position());
      runs.push_back(line);
    }
    if (o->CompareTag(contract::tag::GrapPoint) && !o->transform().children().empty()) {
      std::vector<Vec3> line;
      for (const engine::Transform* t : o->transform().children()) line.push_back(t->position());
      runs.push_back(line);
    }
  }
  return runs;
}

}  // namespace

void CheckHostageReach(const engine::World& world, const engine::SceneSources& sources,
                       std::vector<std::string>& errors) {
  const auto runs = Runs(world);
  if (runs.empty()) return;  // no hero: reported by the scene rules
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const InocentController* h : o->GetComponents<InocentController>()) {
      const Vec3 at = h->transform().position();
      float nearest = INFINITY;
      for (const auto& line : runs) nearest = std::min(nearest, PolylineDistance(at, line));
      // Strictly nearer is required: at a distance of 3, a saveDistance of 3 is reported and 3.5
      // is not.
      if (!(nearest < h->saveDistance)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "the hero passes %.2f units from her at the nearest", nearest);
        // Placed in the scene, where her position is; her saveDistance is often the template's.
        errors.push_back(sources.Where(*o) + ": hostage '" + o->name() + "' has saveDistance " +
                         Number(h->saveDistance) + " (" + sources.Where(*h, "saveDistance") + ") but " + buf +
                         "; expected her nearer the path or a saveDistance above that, or she is never freed");
      }
    }
  }
}
