#pragma once
#include <string_view>

#include "game/core/FeelSettings.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

// The director's side of how hits feel: camera shakes, flashes, the hit-stop and the hero's slow
// death. The time scale it dips stays the director's: it dips only a scale the director has
// ramped up in full, gives back the very value it found, lets any other write win (a stop, a
// death, a pause) and then leaves the scale alone.
class HitFeel {
 public:
  // Shakes the camera rig that drives the main camera.
  void Shake(engine::World& world, const FeelSettings& feel, Impact impact);
  // Flashes a struck figure; an enemy that falls to the player's power also dips time.
  void Hit(engine::World& world, const FeelSettings& feel, engine::SceneObject& victim, std::string_view cause,
           bool stopOpen);
  // Once per frame: ends a hit-stop whose frames are over, drops one whose scale someone else changed.
  void Frame(engine::World& world, const FeelSettings* feel);
  // Whether `scale` is this one's dip, which the director's ramp up leaves alone.
  bool Holds(float scale) const { return written_ >= 0 && scale == written_; }
  // A stop opens: its slow time starts from full speed, as it would without a hit-stop.
  void Release(engine::World& world);
  // Someone else sets the scale, maybe to the very value of the dip (a pause to 0): let go of it.
  void Forget() { written_ = -1; }
  // The hero is dead: plays it slowly for a moment. True once the moment is over.
  bool DeathPlayed(engine::World& world, const FeelSettings* feel);

 private:
  float written_ = -1;  // the scale this holds; below 0 none
  float restore_ = 1;   // the scale it found, given back when its hold ends
  long dippedAt_ = 0;   // frame of the hit-stop's write
  bool dying_ = false;  // the hold is the hero's slow death
  float deathLeft_ = 0;
  bool deathOver_ = false;
};
