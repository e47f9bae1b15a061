/*
 * Puts the state of a level that does not end into three lines: the director's, the hero's and the
 * time scale. Director and Hero each gather short phrases in a fixed order, and Join strings them
 * together with semicolons. The state is only read, through the static Gameplay::i and
 * PlayerController::i, and a null one gives a line that says so instead of a description.
 */
#include "app/StuckLevel.h"

#include <cstdio>

#include "engine/core/World.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"

namespace {

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

std::string Fixed(double v) {
  // A longer number is cut to 31 characters by snprintf instead of running past the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string Director(const Gameplay& g) {
  std::vector<std::string> parts;
  parts.push_back(g.startGame ? "started" : "never started (nothing called StartGame)");
  const std::string of = " of " + std::to_string(g.totalEvents);
  if (g.timeStopOpen()) {
    std::string stop = "stop " + std::to_string(g.currentStop()) + of + " open";
    if (g.tutorial) stop += ", a tutorial stop: time holds until an option is tapped";
    else stop += ", countdown at " + Fixed(g.countdown()) + " s";
    if (g.optionButtons().empty()) stop += ", no option button shown";
    parts.push_back(stop);
  } else if (g.currentStop() > 1) {
    // With no stop open, currentStop is taken as the one still to come: at 4 in a level of 5 this
    // says "last stop reached 3 of 5, answered", and at 1 no stop has been reached.
    parts.push_back("last stop reached " + std::to_string(g.currentStop() - 1) + of + ", answered");
  } else {
    parts.push_back("no stop reached (" + std::to_string(g.totalEvents) + " in the level)");
  }
  parts.push_back(std::to_string(g.stopsPassed()) + " answered right");
  std::vector<std::string> flags;
  if (g.stopGame) flags.push_back("stopGame (the hero is held)");
  if (g.winGame) flags.push_back("winGame");
  if (g.gameOver) flags.push_back("gameOver (a stop was failed)");
  if (g.win && g.win->activeInHierarchy()) flags.push_back("win screen shown");
  if (g.lose && g.lose->activeInHierarchy()) flags.push_back("lose screen shown");
  // Flags are joined with commas because Join's semicolons already separate the parts they become
  // one of.
  std::string set;
  for (const std::string& f : flags) set += (set.empty() ? "" : ", ") + f;
  parts.push_back(set.empty() ? "no end flag set" : set);
  return "level director '" + g.gameObject().name() + "': " + Join(parts);
}

std::string Hero(const PlayerController& h) {
  std::vector<std::string> parts;
  parts.push_back(h.dead ? "dead" : "alive");
  if (h.win) parts.push_back("reached the end of his path");
  if (h.timeStop) parts.push_back("in a time stop (waiting for an option)");
  if (!h.canRun) parts.push_back("held (canRun off)");
  if (h.grapTime)
    parts.push_back("on a traversal, point " + std::to_string(h.idGrap + 1) + " of " +
                    std::to_string(h.grapPoints.size()));
  const int waypoints = static_cast<int>(h.path.size());
  // idPath counts from 0 and is printed from 1: with 5 waypoints, 2 reads "waypoint 3 of 5" and 5
  // falls through to "past the last". A waypoint whose reference is null is still counted, and
  // shown as gone.
  if (h.idPath < waypoints) {
    const engine::Transform* next = h.path[static_cast<size_t>(h.idPath)].get();
    parts.push_back("heading for waypoint " + std::to_string(h.idPath + 1) + " of " + std::to_string(waypoints) +
                    (next ? " ('" + next->gameObject().name() + "')" : " (gone)"));
  } else {
    parts.push_back("past the last of " + std::to_string(waypoints) + " waypoints");
  }
  const engine::Vec3 at = h.transform().position();
  parts.push_back("at (" + Fixed(at.x) + ", " + Fixed(at.y) + ", " + Fixed(at.z) + ")");
  const engine::Animator* anim = h.anim.get();
  parts.push_back(!anim ? "no animator" : "animator state '" + anim->currentStateName() + "'");
  return "hero '" + h.gameObject().name() + "': " + Join(parts);
}

}  // namespace

std::vector<std::string> DescribeStuckLevel(const engine::World& world) {
  const Gameplay* director = Gameplay::i.get();
  const PlayerController* hero = PlayerController::i.get();
  // The note on standing time needs an exact 0: a scale of 0.04 also prints as 0.0, but without
  // the note.
  const float scale = world.time().timeScale;
  return {director ? Director(*director) : "no level director (Gameplay) in the scene",
          hero ? Hero(*hero) : "no hero (PlayerController) in the scene",
          "time scale " + Fixed(scale) + (scale == 0 ? " (game time stands still)" : "")};
}
