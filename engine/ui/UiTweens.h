#pragma once
#include "engine/tween/Tweens.h"

namespace engine {

class SceneObject;

// Tweens the alpha of every Image and Text on `target` (not its children) to `alpha`, starting
// from the first one's alpha when the delay ends.
TweenHandle TweenAlpha(SceneObject& target, float alpha, float duration);

}  // namespace engine
