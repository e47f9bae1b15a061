/*
 * Drives a level from two coroutines that meet through the static instance. Awake fills the hero
 * link, Start launches Run, and Run steps through the path while the director calls back through
 * the link. AnimChanger holds Run by clearing running_, and passStop releases it from a time stop.
 * Death is a flag that Run looks at between waits, so a dead runner does not win.
 */
#include "game/level/StandInRunner.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/core/SceneContract.h"
#include "game/level/Gameplay.h"
#include "game/level/LevelLinks.h"

engine::Ref<StandInRunner> StandInRunner::i;

void StandInRunner::Describe(engine::TypeBuilder<StandInRunner>& t) {
  t.Field("path", &StandInRunner::path).Field("startDelay", &StandInRunner::startDelay);
  t.Field("secondsPerWaypoint", &StandInRunner::secondsPerWaypoint);
  t.Field("timeStop", &StandInRunner::timeStop).Field("idPath", &StandInRunner::idPath);
  t.Field("dead", &StandInRunner::dead);
  t.Op(std::string(contract::message::Dead), &StandInRunner::Dead);
}

void StandInRunner::Awake() {
  if (i) return;
  i = this;
  HeroLink& link = Links().hero;
  // The link's functions read the static reference when called, so they answer false once the
  // runner is gone.
  link.exists = [] { return static_cast<bool>(i); };
  link.dead = [] { return i && i->dead; };
  link.passStop = [] {
    if (!i) return;
    // Both changes are needed: clearing the flag ends Run's wait, and advancing the index keeps
    // Run from opening the same stop again.
    i->timeStop = false;
    ++i->idPath;
  };
  link.animChanger = &StandInRunner::AnimChanger;
}

void StandInRunner::Start() { StartRoutine(Run()); }

void StandInRunner::Dead() {
  if (dead) return;
  dead = true;
  world().time().timeScale = 1;
  if (Gameplay::i) Gameplay::i->stopGame = true;
}

engine::Routine StandInRunner::Run() {
  co_await engine::WaitSeconds(startDelay);
  if (!Gameplay::i) co_return;
  // In authored levels a timed event of the level's intro starts the game.
  Gameplay::i->StartGame();
  while (idPath < static_cast<int>(path.size())) {
    co_await engine::WaitSeconds(secondsPerWaypoint);
    // Holds frame by frame while a record plays or the game is stopped; death or a lost director
    // ends the routine without a win.
    while (!running_ || !Gameplay::i || Gameplay::i->stopGame) {
      if (dead || !Gameplay::i) co_return;
      co_await engine::NextFrame();
    }
    const engine::Ref<engine::SceneObject>& waypoint = path[static_cast<size_t>(idPath)];
    if (waypoint && waypoint->CompareTag(contract::tag::TimeStop)) {
      timeStop = true;
      Gameplay::i->ActiveTimeStop();
      while (timeStop) co_await engine::NextFrame();  // the director's selection passes the stop
    } else {
      // Plain waypoints advance here; at a time stop passStop has already advanced the index.
      ++idPath;
    }
  }
  if (Gameplay::i && !dead) Gameplay::i->Win();
}

engine::Routine StandInRunner::AnimChanger(engine::Ref<Eventos> record) {
  if (!i || !record) co_return;
  i->running_ = false;
  // The last play is not waited for here: 3 instances at 0.5 seconds wait 2 * 0.5 = 1 second
  // before the resume or death wait. One instance or fewer gives 0.
  const float plays = static_cast<float>(std::max(record->instances - 1, 0));
  if (plays > 0) co_await engine::WaitSeconds(plays * record->secondsToNextAnim);
  if (record->dead) {
    co_await engine::WaitSeconds(record->secondsToDead);
    if (i) i->Dead();
    co_return;
  }
  co_await engine::WaitSeconds(record->secondsResume);
  if (i) i->running_ = true;
}
