#pragma once
#include <span>

#include "engine/core/TypeRegistry.h"

namespace engine {

// Named easing curves. Each maps progress t in [0, 1] to eased progress, 0 at t = 0 and 1 at
// t = 1; the Back and Elastic curves pass beyond [0, 1] on the way.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
};

// Names as content writes them ("OutBack", ...), for enum fields.
std::span<const EnumEntry> EnumEntries(Ease);
// Every curve, in declaration order.
std::span<const Ease> AllEases();
const char* EaseName(Ease e);

float EaseLinear(float t);
float EaseInQuad(float t);
float EaseOutQuad(float t);
float EaseInOutQuad(float t);
float EaseInCubic(float t);
float EaseOutCubic(float t);
float EaseInOutCubic(float t);
float EaseInSine(float t);
float EaseOutSine(float t);
float EaseInOutSine(float t);
float EaseInExpo(float t);
float EaseOutExpo(float t);
float EaseInOutExpo(float t);
float EaseInBack(float t);
float EaseOutBack(float t);
float EaseInOutBack(float t);
float EaseInBounce(float t);
float EaseOutBounce(float t);
float EaseInOutBounce(float t);
float EaseInElastic(float t);
float EaseOutElastic(float t);
float EaseInOutElastic(float t);

// The curve `e` at t; t is clamped to [0, 1] and the end points are exact.
float Evaluate(Ease e, float t);

}  // namespace engine
