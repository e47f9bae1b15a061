#include "game/level/HitFeel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/VirtualCameraRig.h"
#include "game/characters/EnemyController.h"
#include "game/core/HitFlash.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"

void HitFeel::Shake(engine::World& world, const FeelSettings& feel, Impact impact) {
  const ShakeFeel& s = feel.ShakeOf(impact);
  if (s.amplitude <= 0) return;
  world.runLog().Add("shake", {{"impact", ImpactName(impact)}});
  for (engine::VirtualCameraRig* rig : world.FindComponents<engine::VirtualCameraRig>())
    if (rig->isDriving()) {
      rig->Shake({s.amplitude, s.frequency, s.decay});
      return;
    }
}

void HitFeel::Hit(engine::World& world, const FeelSettings& feel, engine::SceneObject& victim, std::string_view cause,
                  bool stopOpen) {
  if (victim.GetComponent<PlayerController>()) {
    // Only a shot reddens the hero; other deaths show their own cause.
    if (cause == contract::tag::Bullet) HitFlash::On(victim, feel.heroFlash, feel.flashFrames);
    return;
  }
  HitFlash::On(victim, feel.victimFlash, feel.flashFrames);
  const EnemyController* enemy = victim.GetComponent<EnemyController>();
  if (!enemy) return;
  if (enemy->type == EnemyType::Hulk) Shake(world, feel, Impact::heavyHit);
  if (feel.hitStopFrames <= 0) return;
  const HeroLink& hero = Links().hero;
  if (!Links().HeroAlive() || (hero.dead && hero.dead())) return;
  // Never inside a stop's slow time nor its ramp back up (which ends at or a little past 1),
  // and one dip at a time.
  float& scale = world.time().timeScale;
  if (stopOpen || scale < 1.0f || written_ >= 0) return;
  restore_ = scale;
  // Relative to the scale found, so the dip's frames add up to whole frames of game time (a
  // rule of the content) and every frame after it falls where it would have without it.
  scale = written_ = restore_ * feel.hitStopScale;
  dippedAt_ = world.time().frameCount;
  dying_ = false;
}

void HitFeel::Frame(engine::World& world, const FeelSettings* feel) {
  if (written_ < 0 || dying_) return;
  float& scale = world.time().timeScale;
  if (scale != written_) {
    written_ = -1;
    return;
  }
  // The dip was written during its first frame, after that frame's time was taken.
  const int frames = feel ? feel->hitStopFrames : 0;
  if (world.time().frameCount - dippedAt_ < frames) return;
  scale = restore_;
  written_ = -1;
}

void HitFeel::Release(engine::World& world) {
  if (written_ < 0 || dying_) return;
  float& scale = world.time().timeScale;
  if (scale == written_) scale = restore_;
  written_ = -1;
}

bool HitFeel::DeathPlayed(engine::World& world, const FeelSettings* feel) {
  if (deathOver_) return true;
  float& scale = world.time().timeScale;
  if (!dying_) {
    if (!feel || feel->deathSeconds <= 0) return deathOver_ = true;
    dying_ = true;
    deathLeft_ = feel->deathSeconds;
    restore_ = scale;
    scale = written_ = feel->deathScale;
    return false;
  }
  deathLeft_ -= world.time().unscaledDeltaTime;
  if (scale != written_) return deathOver_ = true;
  // Real frames summed in floats land a hair past a whole count.
  if (deathLeft_ > 1e-4f) return false;
  scale = restore_;
  written_ = -1;
  return deathOver_ = true;
}
