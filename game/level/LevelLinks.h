#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class Eventos;

// How the level director reaches singletons of classes that are built on top of it: the hero
// (PlayerController.i), the analytics reporter (GAStats.Instance) and the event hub
// (EventsManager.Instance). Each of those classes fills its entries when it registers its
// singleton; the entries only read that singleton, so they stay safe after it dies. An empty
// entry, or `exists` answering false, means the singleton is not there and the call is skipped.
struct HeroLink {
  bool (*exists)() = nullptr;
  bool (*dead)() = nullptr;
  // Clears the hero's timeStop flag and moves his path index past the "TimeStop" waypoint.
  void (*passStop)() = nullptr;
  // The hero's action sequence for a record; run as a routine owned by the level director.
  engine::Routine (*animChanger)(engine::Ref<Eventos> record) = nullptr;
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
  HeroLink hero;
  AnalyticsLink analytics;
  EventHubLink hub;

  bool HeroAlive() const { return hero.exists && hero.exists(); }
  bool AnalyticsAlive() const { return analytics.exists && analytics.exists(); }
  bool HubAlive() const { return hub.exists && hub.exists(); }
};

// The process-wide table (the singletons it reaches are process-wide too).
LevelLinks& Links();
