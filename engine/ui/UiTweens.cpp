/*
 * Fades the images and texts on one object together. The first callback records a start alpha, and
 * the second lerps from it and writes the same alpha to each colour, so elements that began with
 * different alphas jump to a common one.
 */
#include "engine/ui/UiTweens.h"

#include <cmath>
#include <memory>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
template <class F>
void ForEachColour(SceneObject& o, F&& f) {
  for (Image* i : o.GetComponents<Image>()) f(i->color);
  for (Text* t : o.GetComponents<Text>()) f(t->color);
}
}  // namespace

TweenHandle TweenAlpha(SceneObject& target, float alpha, float duration) {
  // Shared because both callbacks outlive this call; stays 1 if the object holds no Image or Text.
  auto from = std::make_shared<float>(1.0f);
  return Tweens::Of(target.world())
      .Custom(
          target, duration,
          [from](SceneObject& o) {
            bool first = true;
            ForEachColour(o, [&](Color& c) {
              if (first) *from = c.a;
              first = false;
            });
          },
          [from, alpha](SceneObject& o, float k) {
            const float a = std::lerp(*from, alpha, k);
            ForEachColour(o, [&](Color& c) { c.a = a; });
          });
}

}  // namespace engine
