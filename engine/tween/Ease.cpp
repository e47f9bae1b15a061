/*
 * Implements the easing curves as plain functions of progress and selects one by enum value in
 * Evaluate. The single curves expect t in [0, 1] and mostly do not check it; Evaluate does the
 * clamping, so it is the entry point for unchecked progress. The name and value tables follow the
 * enum's declaration order, which lookups by index rely on, so a new curve needs an entry in both
 * tables and a case in the switch.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;  // period 0.3 of the whole run
// The sine is fed 20 * t, so one period is 4.5 / 20 = 0.225 of the run.
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// EaseName uses the enum value as an index here, so each entry must sit at the position its number
// gives.
constexpr EnumEntry kEntries[] = {
    {"Linear", 0},      {"InQuad", 1},        {"OutQuad", 2},    {"InOutQuad", 3},    {"InCubic", 4},
    {"OutCubic", 5},    {"InOutCubic", 6},    {"InSine", 7},     {"OutSine", 8},      {"InOutSine", 9},
    {"InExpo", 10},     {"OutExpo", 11},      {"InOutExpo", 12}, {"InBack", 13},      {"OutBack", 14},
    {"InOutBack", 15},  {"InBounce", 16},     {"OutBounce", 17}, {"InOutBounce", 18}, {"InElastic", 19},
    {"OutElastic", 20}, {"InOutElastic", 21},
};
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic,  Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InBack,    Ease::OutBack,    Ease::InOutBack,    Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce, Ease::InElastic, Ease::OutElastic, Ease::InOutElastic,
};
// Catches an entry missing from one table, but not a wrong order.
static_assert(std::size(kEntries) == std::size(kAll));
}  // namespace

// The unnamed argument only picks the overload by enum type; its value is ignored.
std::span<const EnumEntry> EnumEntries(Ease) { return kEntries; }
std::span<const Ease> AllEases() { return kAll; }
const char* EaseName(Ease e) {
  // A negative value becomes a huge index here, so the one comparison below rejects both ends.
  const auto i = static_cast<size_t>(e);
  return i < std::size(kEntries) ? kEntries[i].name : "?";
}

float EaseLinear(float t) { return t; }
float EaseInQuad(float t) { return t * t; }
float EaseOutQuad(float t) { return 1 - (1 - t) * (1 - t); }
// The second half mirrors the first around (0.5, 0.5): t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875.
float EaseInOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }
float EaseInCubic(float t) { return t * t * t; }
float EaseOutCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float EaseInOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }
float EaseInSine(float t) { return 1 - std::cos(t * kPi / 2); }
float EaseOutSine(float t) { return std::sin(t * kPi / 2); }
float EaseInOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
// The exponential curves never reach their ends by formula, so the ends are pinned.
float EaseInExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
// At t = 1 the formula would stop at 1 - 2^-10, about 0.999.
float EaseOutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float EaseInOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Both halves give 0.5 at the middle, so the curve has no step there.
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
// Dips below zero first: t = 0.5 gives 0.338 - 0.425 = -0.088.
float EaseInBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
// The same curve turned around: t = 0.5 gives 1.088, past the target before settling back.
float EaseOutBack(float t) {
  const float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float EaseInOutBack(float t) {
  const float c = kBackInOut;
  return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                  : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}
// Four parabolas that meet at height 1. Since n = d * d, the first reaches 1 at t = 1 / d; the
// later ones shift t to their own centre and have their low points at 0.75, 0.9375 and 0.984375.
// For t = 0.5 the second arc gives 0.7656.
float EaseOutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
// Runs the bounce backwards and upside down, so the small bounces come first.
float EaseInBounce(float t) { return 1 - EaseOutBounce(1 - t); }
float EaseInOutBounce(float t) {
  return t < 0.5f ? (1 - EaseOutBounce(1 - 2 * t)) / 2 : (1 + EaseOutBounce(2 * t - 1)) / 2;
}
float EaseInElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // A sine whose swing doubles every tenth of the run. At t = 0 it would give about -0.0005, hence
  // the pinned start.
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
}
float EaseOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Overshoots early: at t = 0.15 the sine is 1 and the result is 1 + 2^-1.5, about 1.35.
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
}
float EaseInOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // The 11.125 shift makes the sine -1 at t = 0.5, where both halves then give 0.5.
  const float s = std::sin((20 * t - 11.125f) * kElasticInOut);
  return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2 : (std::pow(2.0f, -20 * t + 10) * s) / 2 + 1;
}

float Evaluate(Ease e, float t) {
  // Pinned ends: a finished tween lands exactly on its target whatever the curve's rounding.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  // Having no default lets compilers warn about an enumerator without a case; a value outside the
  // enum falls through to linear progress.
  switch (e) {
    case Ease::Linear: return EaseLinear(t);
    case Ease::InQuad: return EaseInQuad(t);
    case Ease::OutQuad: return EaseOutQuad(t);
    case Ease::InOutQuad: return EaseInOutQuad(t);
    case Ease::InCubic: return EaseInCubic(t);
    case Ease::OutCubic: return EaseOutCubic(t);
    case Ease::InOutCubic: return EaseInOutCubic(t);
    case Ease::InSine: return EaseInSine(t);
    case Ease::OutSine: return EaseOutSine(t);
    case Ease::InOutSine: return EaseInOutSine(t);
    case Ease::InExpo: return EaseInExpo(t);
    case Ease::OutExpo: return EaseOutExpo(t);
    case Ease::InOutExpo: return EaseInOutExpo(t);
    case Ease::InBack: return EaseInBack(t);
    case Ease::OutBack: return EaseOutBack(t);
    case Ease::InOutBack: return EaseInOutBack(t);
    case Ease::InBounce: return EaseInBounce(t);
    case Ease::OutBounce: return EaseOutBounce(t);
    case Ease::InOutBounce: return EaseInOutBounce(t);
    case Ease::InElastic: return EaseInElastic(t);
    case Ease::OutElastic: return EaseOutElastic(t);
    case Ease::InOutElastic: return EaseInOutElastic(t);
  }
  return t;
}

}  // namespace engine
