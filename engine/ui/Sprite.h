#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A picture for images, under content/sprites/. A flat colour and a native size stand in for
// pixels until the window draws them.
class Sprite : public Asset {
 public:
  Color color;
  Vec2 size{100, 100};

  static void Describe(TypeBuilder<Sprite>& t) { t.Field("color", &Sprite::color).Field("size", &Sprite::size); }
};

}  // namespace engine
