#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A bar showing a value between minValue and maxValue. The value is clamped on every set and
// read clamped, so values loaded from content or left behind by a range change obey too.
class Slider : public Component {
 public:
  static void Describe(TypeBuilder<Slider>& t);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Clamped to [minValue, maxValue]; minValue when the range is empty (max < min) or on NaN.
  float value() const;
  // Where the value sits in the range, 0..1 (0 for an empty range).
  float normalizedValue() const;

  void SetValue(float v);
  // Range changes keep the value inside the new range.
  void SetMinValue(float v);
  void SetMaxValue(float v);

  // Raised with the new value when a set changes it.
  Event<float> onValueChanged;

 private:
  float Clamp(float v) const;
  void Store(float v, float before);
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
};

}  // namespace engine
