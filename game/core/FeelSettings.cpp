#include "game/core/FeelSettings.h"

void ShakeFeel::Describe(engine::TypeBuilder<ShakeFeel>& t) {
  // Past half a unit the camera leaves the framing the stops are staged for.
  t.Field("amplitude", &ShakeFeel::amplitude).Range(0, 0.5);
  t.Field("frequency", &ShakeFeel::frequency).Range(1, 40);
  t.Field("decay", &ShakeFeel::decay).Range(0.5, 50);
}

void FeelSettings::Describe(engine::TypeBuilder<FeelSettings>& t) {
  t.Field("explosion", &FeelSettings::explosion).Field("hulkSmash", &FeelSettings::hulkSmash);
  t.Field("superPunch", &FeelSettings::superPunch).Field("heavyHit", &FeelSettings::heavyHit);
  t.Field("hitStopScale", &FeelSettings::hitStopScale).Range(0, 0.99);
  t.Field("hitStopFrames", &FeelSettings::hitStopFrames).Range(0, 12);
  t.Field("flashFrames", &FeelSettings::flashFrames).Range(0, 30);
  t.Field("victimFlash", &FeelSettings::victimFlash).Field("heroFlash", &FeelSettings::heroFlash);
  t.Field("deathScale", &FeelSettings::deathScale).Range(0.05, 1);
  t.Field("deathSeconds", &FeelSettings::deathSeconds).Range(0, 3);
}

const char* ImpactName(Impact impact) {
  switch (impact) {
    case Impact::explosion: return "explosion";
    case Impact::hulkSmash: return "hulkSmash";
    case Impact::superPunch: return "superPunch";
    case Impact::heavyHit: return "heavyHit";
  }
  return "explosion";
}

const ShakeFeel& FeelSettings::ShakeOf(Impact impact) const {
  switch (impact) {
    case Impact::explosion: return explosion;
    case Impact::hulkSmash: return hulkSmash;
    case Impact::superPunch: return superPunch;
    case Impact::heavyHit: return heavyHit;
  }
  return explosion;
}
