#pragma once
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "game/core/FeelSettings.h"

class Eventos;

// How the scene and long-lived singletons reach each other without including one another: the
// level director (Gameplay.i), the hero (PlayerController.i), the analytics reporter
// (GAStats.Instance) and the event hub (EventsManager.Instance). Each of those classes fills its
// entries when it registers its singleton; the entries only read that singleton, so they stay
// safe after it dies. An empty entry, or `exists` answering false, means the singleton is not
// there and the call is skipped.

// The director's shared level flags that the classes below it read.
enum class LevelFlag { startGame, stopGame, winGame, enemyAttack, enemyWarning, propAttack };

// What the hero, the characters, the props and the powers ask of the level director, and the
// operations through which they change its flags. Filled all at once.
struct DirectorLink {
  bool (*exists)() = nullptr;
  bool (*flag)(LevelFlag flag) = nullptr;
  int (*idLevel)() = nullptr;
  // The hero opens the stop numbered idEvento, and reaches the end of his path.
  void (*activeTimeStop)() = nullptr;
  void (*win)() = nullptr;
  // The flag writes: enemyAttack on and off, enemyWarning, inocentDead, stopGame.
  void (*enemyAttack)() = nullptr;
  void (*endEnemyAttack)() = nullptr;
  void (*enemyWarning)() = nullptr;
  void (*inocentDead)() = nullptr;
  void (*stopGame)() = nullptr;
  // The first of the level's records with this asset name ("file/key"); empty when none.
  engine::Ref<Eventos> (*record)(std::string_view assetName) = nullptr;
  // How hits feel: the camera shakes for an impact; a figure was struck by `cause`.
  void (*shake)(Impact impact) = nullptr;
  void (*hit)(engine::SceneObject& victim, std::string_view cause) = nullptr;
};

struct HeroLink {
  bool (*exists)() = nullptr;
  bool (*dead)() = nullptr;
  // Clears the hero's timeStop flag and moves his path index past the "TimeStop" waypoint.
  void (*passStop)() = nullptr;
  // The hero's action sequence for a record; run as a routine owned by the level director.
  engine::Routine (*animChanger)(engine::Ref<Eventos> record) = nullptr;
  // Kills the hero whose object `o` is, recording `cause`; false when `o` carries no hero.
  bool (*deadBy)(engine::SceneObject& o, std::string_view cause) = nullptr;
};

struct AnalyticsLink {
  bool (*exists)() = nullptr;
  void (*levelStart)() = nullptr;
  void (*levelFail)() = nullptr;
  void (*levelCompleted)() = nullptr;
};

struct EventHubLink {
  bool (*exists)() = nullptr;
  void (*onSuccessChallenge)(int challenge) = nullptr;
};

struct LevelLinks {
  DirectorLink director;
  HeroLink hero;
  AnalyticsLink analytics;
  EventHubLink hub;

  bool DirectorAlive() const { return director.exists && director.exists(); }
  bool HeroAlive() const { return hero.exists && hero.exists(); }
  bool AnalyticsAlive() const { return analytics.exists && analytics.exists(); }
  bool HubAlive() const { return hub.exists && hub.exists(); }
  // Kills the hero on `o` if there is one there (see HeroLink::deadBy).
  bool KillHeroOn(engine::SceneObject& o, std::string_view cause) const { return hero.deadBy && hero.deadBy(o, cause); }
  // The feel of a hit, when a level director is there to give it.
  void Shake(Impact impact) const {
    if (DirectorAlive() && director.shake) director.shake(impact);
  }
  void Hit(engine::SceneObject& victim, std::string_view cause) const {
    if (DirectorAlive() && director.hit) director.hit(victim, cause);
  }
};

// The process-wide table (the singletons it reaches are process-wide too).
LevelLinks& Links();
