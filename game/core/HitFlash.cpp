#include "game/core/HitFlash.h"

#include "engine/core/SceneObject.h"

void HitFlash::Describe(engine::TypeBuilder<HitFlash>& t) {
  t.Field("color", &HitFlash::color)
      .Doc("the colour washed over the figure")
      .Field("framesLeft", &HitFlash::framesLeft)
      .Doc("frames the flash still shows; kept by the game while it plays")
      .Range(0, 600);
}

void HitFlash::On(engine::SceneObject& who, engine::Color color, int frames) {
  if (frames <= 0) return;
  HitFlash* flash = who.GetComponent<HitFlash>();
  if (!flash) flash = &who.AddComponent<HitFlash>();
  flash->color = color;
  flash->framesLeft = frames;
}

// Counted in frames, not seconds, so a hit-stop or the slow death does not stretch it.
void HitFlash::Update() {
  if (framesLeft > 0) --framesLeft;
}
