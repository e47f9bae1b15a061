// A level scene built in C++: the HUD the level director drives, its templates and controllers,
// option records, and fakes for the hero, the analytics reporter and the event hub.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"
#include "game/core/Eventos.h"
#include "game/core/LevelLinks.h"
#include "game/level/Gameplay.h"

namespace leveltest {

// What the level director told the hero, analytics reporter and event hub.
struct Fakes {
  bool heroExists = true;
  bool heroDead = false;
  int passes = 0;
  std::vector<const Eventos*> sequences;
  bool analyticsExists = true;
  int levelStarts = 0, levelFails = 0, levelCompletes = 0;
  bool hubExists = true;
  std::vector<int> challenges;
};
Fakes& Fake();
// Resets the fakes and points the level links at them.
void InstallFakes();

struct LevelOptions {
  bool tutorial = false;
  float seconds = 4;
  int totalEvents = 3;
  int idLevel = 2;
  engine::Color pass{0, 1, 0, 1};
  engine::Color nopass{1, 0, 0, 1};
};

class LevelKit {
 public:
  LevelKit();
  ~LevelKit();

  // A record of `stop` with option `toma`, appended to the level's lstEventos.
  Eventos& Record(int stop, int toma, bool right, const std::string& name = "", bool button = true);
  // Three stops of right (1), wrong (2) and button-less wrong option 3.
  void ThreeStops();

  // Gives the world the templates ("OptionButton", "Marker", "UILeftTop"); once per world.
  void InstallTemplates(engine::World& world);
  // Builds the level scene into `world` and returns its director.
  Gameplay& Build(engine::World& world);

  LevelOptions options;
  std::vector<std::unique_ptr<Eventos>> records;
  std::unique_ptr<engine::AnimatorController> shadeController, markerController;
  engine::SceneObject* buttonTemplate = nullptr;
  engine::SceneObject* markerTemplate = nullptr;
  engine::SceneObject* hudTemplate = nullptr;
};

}  // namespace leveltest
