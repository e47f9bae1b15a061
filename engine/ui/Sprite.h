#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A picture for images, under content/sprites/. A flat colour, a native size and an optional
// caption drawn across it stand in for pixels.
class Sprite : public Asset {
 public:
  Color color;
  Vec2 size{100, 100};
  std::string caption;
  float captionSize = 48;

  static void Describe(TypeBuilder<Sprite>& t) {
    t.Field("color", &Sprite::color)
        .Doc("the picture's flat colour")
        .Field("size", &Sprite::size)
        .Doc("native size, pixels");
    t.Field("caption", &Sprite::caption)
        .Doc("text drawn across the picture")
        .Field("captionSize", &Sprite::captionSize)
        .Doc("caption font size, pixels");
  }
};

}  // namespace engine
