#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A picture for images, under content/sprites/: a colour that fills its rect, a native size,
// an optional picture drawn from an SVG file, and an optional caption. With both a picture and
// a caption the picture sits above the caption, as on a button.
class Sprite : public Asset {
 public:
  Color color;
  Vec2 size{100, 100};
  std::string caption;
  float captionSize = 48;
  std::string image;  // SVG file relative to content/sprites/

  static void Describe(TypeBuilder<Sprite>& t) {
    t.Field("color", &Sprite::color)
        .Doc("the picture's flat colour")
        .Field("size", &Sprite::size)
        .Doc("native size, pixels");
    t.Field("caption", &Sprite::caption)
        .Doc("text drawn across the picture")
        .Field("captionSize", &Sprite::captionSize)
        .Doc("caption font size, pixels");
    t.Field("image", &Sprite::image).Doc("the SVG file drawn for it, relative to the content folder");
  }

  // Refuses an image that is not a plain relative name of an SVG file that exists.
  std::string OnLoaded(const std::string& contentDir) override;

  // The picture's file on disk; empty without a picture.
  const std::string& imagePath() const { return imagePath_; }

 private:
  std::string imagePath_;
};

}  // namespace engine
