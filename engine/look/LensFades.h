#pragma once

namespace engine {

// Things nearer the camera than `start` fade, and are gone at `end` or nearer; off unless
// start > end.
struct NearFade {
  float start = 0;
  float end = 0;
};

// Scenery that stands between the camera and what it looks at (aimed `aimHeight` above that
// object's origin) is drawn with `alpha`.
struct SceneryFade {
  float alpha = 1;
  float aimHeight = 1;
};

// How what comes near the lens gives way, from look.json's "nearFade" and "sceneryFade".
struct LensFades {
  NearFade nearFade;
  SceneryFade scenery;
};

}  // namespace engine
