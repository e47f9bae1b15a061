#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Shows a sprite tinted by `color` over its RectTransform. As a raycast target it takes
// pointer presses and hides whatever lies beneath it, whatever its alpha.
class Image : public Component {
 public:
  Ref<Sprite> sprite;
  Color color;
  bool raycastTarget = true;

  static void Describe(TypeBuilder<Image>& t);

  // Part of the image shown, 0..1 (a bar's fill); always read clamped, so content can't break it.
  float fillAmount() const;
  void SetFillAmount(float amount);  // clamped to 0..1; NaN counts as 0
  void SetAlpha(float alpha) { color.a = alpha; }
  void SetSprite(const Ref<Sprite>& s) { sprite = s; }

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
