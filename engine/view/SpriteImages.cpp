/*
 * Turns a sprite's picture file into pixels and uploads them once as a GL texture. Of looks the
 * path up in byPath_; a new path goes through one of two Rasterise versions, PNG decoding in the
 * web build and librsvg with cairo on the desktop, and the resulting RGBA rows become a texture.
 * The entry is stored before the work starts, so a failure is remembered with id 0 and logged once
 * until Clear. Creating and deleting textures needs the GL context to be current, so this object
 * must go before the context does.
 */
#include "engine/view/SpriteImages.h"

#ifdef __EMSCRIPTEN__
#include <stb_image.h>

#include <filesystem>
#else
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/view/Gl.h"

namespace engine {

namespace {

// RGBA rows, not premultiplied, as the UI's blending expects; empty on failure.
#ifdef __EMSCRIPTEN__
// No SVG renderer runs in the page: the build rasterised each picture the desktop's way into a PNG
// packed beside its SVG (cmake/SpritePictures.cmake).
std::vector<unsigned char> Rasterise(const std::string& path, int& width, int& height, std::string& error) {
  const std::string png = path + ".png";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(png, ec)) {
    error = "is not drawn in the web build";
    return {};
  }
  int channels = 0;
  // The last argument makes stb_image return four channels whatever the file holds, which the size
  // computed below relies on.
  unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    error = "has its picture " + png + " unreadable (" + stbi_failure_reason() + ")";
    return {};
  }
  std::vector<unsigned char> rgba(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return rgba;
}
#else
std::vector<unsigned char> Rasterise(const std::string& path, int& width, int& height, std::string& error) {
  GError* gerror = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
  if (!handle) {
    error = gerror ? gerror->message : "cannot be read";
    if (gerror) g_error_free(gerror);
    return {};
  }
  double w = 0, h = 0;
  // A document without a usable size is treated as a square, which ends up 256 by 256. The negated
  // test also catches NaN.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || !(w > 0 && h > 0)) w = h = 1;
  // The longer side becomes kPixels and the other keeps the proportion: a 512 by 128 picture has
  // scale 0.5 and gives 256 by 64. A very thin picture still gets at least one pixel.
  const double scale = SpriteImages::kPixels / std::max(w, h);
  width = std::max(1, static_cast<int>(std::lround(w * scale)));
  height = std::max(1, static_cast<int>(std::lround(h * scale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
  cairo_destroy(cr);
  g_object_unref(handle);
  std::vector<unsigned char> rgba;
  if (!drawn) {
    error = gerror ? gerror->message : "cannot be drawn";
    if (gerror) g_error_free(gerror);
  } else {
    // Pending drawing must reach the memory before it is read directly. Rows are then stepped by
    // cairo's stride, which may be larger than width * 4.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Cairo keeps premultiplied ARGB in native-endian 32-bit words.
        uint32_t px = 0;
        std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&px));
        const unsigned a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
        // Undoes the premultiplication with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 =
        // 128. Alpha 0 has no colour to recover and would divide by zero, so it gives 0.
        auto un = [a](unsigned c) { return static_cast<unsigned char>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
        unsigned char* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        out[0] = un(r), out[1] = un(g), out[2] = un(b), out[3] = static_cast<unsigned char>(a);
      }
  }
  cairo_surface_destroy(surface);
  return rgba;
}
#endif

}  // namespace

SpriteImages::~SpriteImages() { Clear(); }

void SpriteImages::Clear() {
  // Failed entries have id 0 and own no texture. An id already handed to an ImGui draw list must
  // stay alive until that list is drawn.
  for (auto& [path, texture] : byPath_)
    if (texture.id) glDeleteTextures(1, &texture.id);
  byPath_.clear();
}

const SpriteImages::Texture& SpriteImages::Of(const Sprite& sprite) {
  static const Texture kNone;
  const std::string& path = sprite.imagePath();
  if (path.empty()) return kNone;
  // References to unordered_map elements survive later insertions, so the returned Texture stays
  // valid until Clear.
  auto [it, added] = byPath_.try_emplace(path);
  if (!added) return it->second;
  Texture& texture = it->second;
  std::string error;
  const std::vector<unsigned char> rgba = Rasterise(path, texture.width, texture.height, error);
  if (rgba.empty()) {
    LogError(path + ": the picture of sprite '" + sprite.assetName + "' " + error + "; showing its colour instead");
    return texture;
  }
  // The caller's texture binding is put back after the upload, so a first use in the middle of a
  // frame does not disturb it.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &texture.id);
  glBindTexture(GL_TEXTURE_2D, texture.id);
  // One mip level is uploaded, and GL's default minifying filter needs mipmaps, so without this
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  return texture;
}

}  // namespace engine
