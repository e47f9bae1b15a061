#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

// The impacts that shake the camera.
enum class Impact { explosion, hulkSmash, superPunch, heavyHit };
// Its name, as feel settings and the run log write it.
const char* ImpactName(Impact impact);

// How one kind of impact shakes the camera.
struct ShakeFeel {
  float amplitude = 0;  // world units; 0 shakes nothing
  float frequency = 12;
  float decay = 6;  // per second
  static void Describe(engine::TypeBuilder<ShakeFeel>& t);
};

// How hard every hit lands: camera shakes per kind of impact, the hit-stop when the player's
// power kills, the flash on a struck figure and the slow motion of the hero's death.
class FeelSettings : public engine::Asset {
 public:
  static constexpr const char* kKind = "FeelSettings";
  static constexpr const char* kFolder = "feel";
  static constexpr const char* kAuthoringLabel = "Feel/Settings";
  static void Describe(engine::TypeBuilder<FeelSettings>& t);

  ShakeFeel explosion;
  ShakeFeel hulkSmash;
  ShakeFeel superPunch;
  ShakeFeel heavyHit;
  float hitStopScale = 0;  // share of the time scale held while a kill lands; 0 stops time
  int hitStopFrames = 4;   // frames it is held; 0 turns the hit-stop off
  int flashFrames = 6;
  engine::Color victimFlash{1, 1, 1, 1};
  engine::Color heroFlash{1, 0.15f, 0.1f, 1};
  float deathScale = 0.25f;   // time scale of the hero's death before TRY AGAIN
  float deathSeconds = 1.2f;  // real seconds of it; 0 shows TRY AGAIN at once

  const ShakeFeel& ShakeOf(Impact impact) const;
};
