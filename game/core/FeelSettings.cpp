/*
 * Registers the tunable feel values with the type registry, along with their docs and allowed
 * ranges, and maps each Impact to its name and its shake. ShakeFeel is described once and serves
 * four fields, so its ranges hold for every kind of impact. A new Impact needs a field, an entry
 * in Describe and a case in both switches below.
 */
#include "game/core/FeelSettings.h"

void ShakeFeel::Describe(engine::TypeBuilder<ShakeFeel>& t) {
  // Past half a unit the camera leaves the framing the stops are staged for.
  t.Field("amplitude", &ShakeFeel::amplitude)
      .Doc("how far the camera is thrown, world units; 0 shakes nothing")
      .Range(0, 0.5);
  t.Field("frequency", &ShakeFeel::frequency).Doc("wobbles per second").Range(1, 40);
  t.Field("decay", &ShakeFeel::decay).Doc("how fast the shake dies away, per second").Range(0.5, 50);
}

void FeelSettings::Describe(engine::TypeBuilder<FeelSettings>& t) {
  t.Field("explosion", &FeelSettings::explosion)
      .Doc("the shake of a prop or head bomb going off")
      .Field("hulkSmash", &FeelSettings::hulkSmash)
      .Doc("the shake of the hulk's stomp and of the hulk-form hero smashing an enemy");
  t.Field("superPunch", &FeelSettings::superPunch)
      .Doc("the shake of the super punch landing")
      .Field("heavyHit", &FeelSettings::heavyHit)
      .Doc("the shake of the brute's smash and of a brute's death");
  // The doc asks for a whole product: a scale of 0.25 over 4 frames gives 1 and fits, while 0.25
  // over 6 gives 1.5 and does not.
  t.Field("hitStopScale", &FeelSettings::hitStopScale)
      .Doc(
          "the time scale held, times the one found, while a kill's hit-stop lasts; times hitStopFrames a whole "
          "number")
      .Range(0, 0.99);
  t.Field("hitStopFrames", &FeelSettings::hitStopFrames).Doc("frames a kill's hit-stop lasts; 0: none").Range(0, 12);
  t.Field("flashFrames", &FeelSettings::flashFrames).Doc("frames a struck figure flashes").Range(0, 30);
  t.Field("victimFlash", &FeelSettings::victimFlash)
      .Doc("the colour a struck enemy or hostage flashes")
      .Field("heroFlash", &FeelSettings::heroFlash)
      .Doc("the colour the hero flashes when shot");
  // Unlike hitStopScale this may not be 0. At the default 0.25, the 1.2 real seconds of
  // deathSeconds show 0.3 seconds of game time.
  t.Field("deathScale", &FeelSettings::deathScale).Doc("the time scale of the hero's slow death").Range(0.05, 1);
  t.Field("deathSeconds", &FeelSettings::deathSeconds)
      .Doc("real seconds of slow death before the lose screen")
      .Range(0, 3);
}

const char* ImpactName(Impact impact) {
  switch (impact) {
    case Impact::explosion: return "explosion";
    case Impact::hulkSmash: return "hulkSmash";
    case Impact::superPunch: return "superPunch";
    case Impact::heavyHit: return "heavyHit";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "explosion";
}

// Returns a reference into this asset, so it must not be kept longer than the asset lives.
const ShakeFeel& FeelSettings::ShakeOf(Impact impact) const {
  switch (impact) {
    case Impact::explosion: return explosion;
    case Impact::hulkSmash: return hulkSmash;
    case Impact::superPunch: return superPunch;
    case Impact::heavyHit: return heavyHit;
  }
  // The same fallback as ImpactName, so name and shake still agree.
  return explosion;
}
