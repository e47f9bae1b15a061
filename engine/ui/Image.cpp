/*
 * Registers Image's fields and operations, and clamps the fill amount on both write and read.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

namespace {
float Clamp01OrZero(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }
}  // namespace

void Image::Describe(TypeBuilder<Image>& t) {
  // fillAmount is bound to the raw field, bypassing SetFillAmount, so the getter must clamp too.
  t.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("fillAmount", &Image::fillAmount_);
  t.Field("raycastTarget", &Image::raycastTarget);
  t.Op("SetFillAmount", &Image::SetFillAmount).Op("SetAlpha", &Image::SetAlpha);
}

float Image::fillAmount() const { return Clamp01OrZero(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01OrZero(amount); }

}  // namespace engine
