#pragma once
#include <string>
#include <unordered_map>

namespace engine {

class Sprite;

// The pictures of sprites as textures of the window's GL context, rasterised from their SVG
// files the first time they are drawn. A file that cannot be drawn is reported once and then
// shown as its sprite's flat colour.
class SpriteImages {
 public:
  struct Texture {
    unsigned id = 0;  // 0: nothing to draw
    int width = 0, height = 0;
  };

  SpriteImages() = default;
  SpriteImages(const SpriteImages&) = delete;
  SpriteImages& operator=(const SpriteImages&) = delete;
  ~SpriteImages();

  // The sprite's picture, or a texture with id 0 when it has none or it cannot be drawn.
  const Texture& Of(const Sprite& sprite);
  // Forgets every texture, so edited files are read again.
  void Clear();

  // Longest side of a rasterised picture, in pixels.
  static constexpr int kPixels = 256;

 private:
  std::unordered_map<std::string, Texture> byPath_;
};

}  // namespace engine
