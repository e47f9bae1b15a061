/*
 * Keeps a slider's value inside its range and raises the change event only when the visible value
 * differs. Each setter takes the clamped value first; Store then clamps against the current range
 * and compares the two.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine {

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("minValue", &Slider::min_)
      .Doc("the value at the empty end")
      .Field("maxValue", &Slider::max_)
      .Doc("the value at the full end")
      .Field("value", &Slider::value_)
      .Doc("the current value, between minValue and maxValue");
  t.Op("SetValue", &Slider::SetValue).Op("SetMinValue", &Slider::SetMinValue).Op("SetMaxValue", &Slider::SetMaxValue);
}

float Slider::Clamp(float v) const {
  // Written out: std::clamp is undefined for max < min, and NaN would pass through it.
  if (std::isnan(v) || !(max_ > min_) || v < min_) return min_;
  return v > max_ ? max_ : v;
}

float Slider::value() const { return Clamp(value_); }

// The range test comes first so an empty range never divides by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value() - min_) / (max_ - min_) : 0.0f; }

void Slider::Store(float v, float before) {
  value_ = Clamp(v);
  if (value_ != before) onValueChanged.Raise(value_);
}

void Slider::SetValue(float v) { Store(v, value()); }

void Slider::SetMinValue(float v) {
  const float before = value();
  min_ = v;
  Store(before, before);
}

void Slider::SetMaxValue(float v) {
  // Read before the range moves: at value 8 in 0..10, a new maximum of 5 stores 5 and raises.
  const float before = value();
  max_ = v;
  Store(before, before);
}

}  // namespace engine
