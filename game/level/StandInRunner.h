#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/Eventos.h"

// STAND-IN for the hero, until the hero runner replaces it in the level content: walks its
// path on timers (no motion, no animation), starts the level, opens a time stop at each
// "TimeStop" waypoint, plays a chosen record as waits (resume, or death), and wins at the
// end. It answers the level director through the same hero link the real hero fills.
class StandInRunner : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<StandInRunner>& t);

  static engine::Ref<StandInRunner> i;

  // --- level data
  std::vector<engine::Ref<engine::SceneObject>> path;  // waypoints in order
  float startDelay = 0.5f;          // game seconds before it starts the level
  float secondsPerWaypoint = 1.0f;  // game seconds of "running" to each waypoint

  // --- hero state the level director reads and writes
  bool timeStop = false;
  int idPath = 0;
  bool dead = false;

  void Awake() override;
  void Start() override;
  // The hero's death: time back to normal speed, the level stops.
  void Dead();

 private:
  engine::Routine Run();
  static engine::Routine AnimChanger(engine::Ref<Eventos> record);
  bool running_ = true;
};
