#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Sprite.h"
#include "game/core/ClipName.h"

// One option of one time stop, authored as a data asset and never changed at run time.
class Eventos : public engine::Asset {
 public:
  static constexpr const char* kKind = "Eventos";
  static constexpr const char* kFolder = "records";
  static constexpr const char* kAuthoringLabel = "Seleccion Multiple/Nuevo/Evento";
  static void Describe(engine::TypeBuilder<Eventos>& t);

  int idEvento = 0;  // stop number, from 1 in the order the hero meets the stops
  int idToma = 0;    // option number within the stop; the time-out selects 3
  bool correctChoise = false;
  bool ButtonType = false;           // gets an option button when its stop opens
  engine::Ref<engine::Sprite> main;  // picture on the option button
  int instances = 0;                 // plays of clipName in a row; 0 or less plays nothing
  std::string nombre;                // authors' name for the record
  ClipName clipName = ClipName::nothing;
  bool disabled = false;  // button shown but not enabled for input, and without a hint
  bool dead = false;
  float secondsToDead = 0;  // also the delay of the enemies' warning
  float secondsToNextAnim = 0;
  float secondsResume = 0;
  bool enemyAttack = false;
  bool propAttack = false;
  bool stopGame = false;  // copied only when enemyAttack, propAttack or dead is set
};
