/*
 * Binds Image's fields and operations to the type registry and holds the fill share to 0..1 both
 * when set and when read, since the registry binds the raw field and not the setter.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

namespace {
// NaN fails `v > 0` and becomes 0 like the negatives.
float Clamp01OrZero(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }
}  // namespace

void Image::Describe(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Doc("the picture drawn; null draws a plain rectangle")
      .Field("color", &Image::color)
      .Doc("tint multiplied with the sprite's colour")
      .Field("fillAmount", &Image::fillAmount_)
      .Doc("share of the image drawn, 0 to 1 (bars and timers)");
  t.Field("raycastTarget", &Image::raycastTarget).Doc("takes presses, so widgets below it do not");
  t.Op("SetFillAmount", &Image::SetFillAmount).Op("SetAlpha", &Image::SetAlpha);
}

float Image::fillAmount() const { return Clamp01OrZero(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01OrZero(amount); }

}  // namespace engine
