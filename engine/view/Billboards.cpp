/*
 * Projects each active image that has no canvas above it through the camera and draws it as a flat
 * round bubble on ImGui's background list. PaintBillboards turns depth and object scale into a
 * radius in window pixels and sizes the bubble's layers from it. The layers go down back to front:
 * tail, white rim, tinted disc, picture or drawn face, then caption. Nothing is kept here between
 * calls, but an ImGui frame must be open.
 */
#include "engine/view/Billboards.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/services/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/view/SpriteImages.h"

namespace engine {

namespace {
// Each channel is clamped to 0..1 before packing and a NaN or infinity becomes 0, so 0.5 gives 128
// and 7.0 gives 255.
ImU32 ImColor4(Color c, float alpha = 1) {
  auto b = [](float v) {
    return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
  };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// The words are matched in lowercase, so the caller lowers the name first. Eyes and mouth are
// picked separately: "dead" changes the eyes only. For the mouth the first matching branch wins,
// so a name with both "happy" and "cry" smiles, and no match leaves a straight line.
void Face(ImDrawList& list, ImVec2 c, float r, const std::string& name, float alpha) {
  const int a = static_cast<int>(255 * alpha);
  const ImU32 ink = IM_COL32(40, 30, 20, a);
  const float eyeY = c.y - r * 0.2f, eyeX = r * 0.35f;
  if (Has(name, "dead")) {
    for (float side : {-1.0f, 1.0f}) {
      const ImVec2 e{c.x + side * eyeX, eyeY};
      list.AddLine({e.x - r * 0.12f, e.y - r * 0.12f}, {e.x + r * 0.12f, e.y + r * 0.12f}, ink, r * 0.08f);
      list.AddLine({e.x - r * 0.12f, e.y + r * 0.12f}, {e.x + r * 0.12f, e.y - r * 0.12f}, ink, r * 0.08f);
    }
  } else {
    for (float side : {-1.0f, 1.0f}) list.AddCircleFilled({c.x + side * eyeX, eyeY}, r * 0.1f, ink);
  }
  const ImVec2 m{c.x, c.y + r * 0.35f};
  if (Has(name, "happy") || Has(name, "laugh")) {
    // With y pointing down, angles between 0 and pi lie below the centre, so this arc smiles; 3.5
    // to 5.9 in the next branch lies above it and frowns.
    list.PathArcTo({m.x, m.y - r * 0.15f}, r * 0.35f, 0.3f, 2.84f);
    list.PathStroke(ink, 0, r * 0.09f);
  } else if (Has(name, "cry") || Has(name, "sad")) {
    list.PathArcTo({m.x, m.y + r * 0.2f}, r * 0.3f, 3.5f, 5.9f);
    list.PathStroke(ink, 0, r * 0.09f);
    list.AddCircleFilled({c.x - eyeX, eyeY + r * 0.3f}, r * 0.08f, IM_COL32(80, 160, 255, a));
  } else if (Has(name, "wtf") || Has(name, "surprise") || Has(name, "shock")) {
    list.AddCircle(m, r * 0.15f, ink, 0, r * 0.08f);
  } else if (Has(name, "confus") || Has(name, "think")) {
    list.AddLine({m.x - r * 0.3f, m.y}, {m.x + r * 0.3f, m.y - r * 0.1f}, ink, r * 0.08f);
  } else {
    list.AddLine({m.x - r * 0.3f, m.y}, {m.x + r * 0.3f, m.y}, ink, r * 0.08f);
  }
}
}  // namespace

void PaintBillboards(const World& world, const Camera& camera, const CanvasViewport& viewport, SpriteImages& images,
                     const NearFade& fade) {
  if (viewport.scale <= 0) return;
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  // Canvas pixels that one world unit covers at depth 1. A canvas 1920 high at 60 degrees gives
  // 960 / 0.577, about 1663, so a radius of 0.5 at depth 10 is about 83 canvas pixels before the
  // viewport scale. The clamp keeps the tangent off 0 and off its pole.
  const float focal =
      viewport.canvasSize.y * 0.5f / std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
  for (const Image* image : world.FindComponents<Image>()) {
    const SceneObject& o = image->gameObject();
    if (!image->isActiveAndEnabled() || o.GetComponentInParent<Canvas>()) continue;
    const Vec3 at = o.transform().position();
    const Vec3 screen = camera.WorldToScreenPoint(at);
    // Drops points behind the eye or almost on it, since the radius below divides by this depth.
    if (screen.z <= 0.05f) continue;
    const Vec3 scale = glm::abs(o.transform().lossyScale());
    // The larger of width and height is the diameter, capped at 3 units: a scale of 4 by 2 gives a
    // radius of 1.5.
    const float worldRadius = 0.5f * std::min(std::max(scale.x, scale.y), 3.0f);
    const float r = worldRadius * focal / screen.z * viewport.scale;
    const float near = NearFadeAlpha(fade, DistanceToBall(camera.transform().position(), at, worldRadius));
    if (r < 1 || !Shown(near)) continue;
    const Vec2 p = viewport.ToWindow({screen.x, screen.y});
    const ImVec2 c{p.x, p.y};
    const Color tint = image->sprite
                           ? Color{image->sprite->color.r * image->color.r, image->sprite->color.g * image->color.g,
                                   image->sprite->color.b * image->color.b, image->sprite->color.a * image->color.a}
                           : image->color;
    const float alpha = tint.a * near;
    // The tail is drawn before the rim disc, which then covers its upper edge and makes the two
    // one shape.
    list.AddTriangleFilled({c.x - r * 0.25f, c.y + r * 0.8f}, {c.x + r * 0.2f, c.y + r * 0.8f},
                           {c.x - r * 0.3f, c.y + r * 1.35f}, IM_COL32(255, 255, 255, static_cast<int>(240 * alpha)));
    list.AddCircleFilled(c, r * 1.12f, IM_COL32(255, 255, 255, static_cast<int>(240 * alpha)));
    list.AddCircleFilled(c, r, ImColor4(tint, near));
    const SpriteImages::Texture& pic = image->sprite ? images.Of(*image->sprite) : SpriteImages::Texture{};
    if (pic.id) {
      // Fits the picture's longer side into 92% of the disc's diameter: 128 x 64 at r = 50 is
      // shown 92 x 46.
      const float fit = 2 * r * 0.92f / static_cast<float>(std::max(pic.width, pic.height));
      const ImVec2 half{pic.width * fit * 0.5f, pic.height * fit * 0.5f};
      list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(pic.id)), {c.x - half.x, c.y - half.y},
                    {c.x + half.x, c.y + half.y}, {0, 0}, {1, 1},
                    IM_COL32(255, 255, 255, static_cast<int>(255 * alpha)));
    } else {
      std::string name = image->sprite ? image->sprite->assetName : "";
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      Face(list, c, r, name, near);
    }
    if (image->sprite && !image->sprite->caption.empty()) {
      // The text stays at least 10 pixels high however far the bubble is, and its lower edge sits
      // at 1.15 r, just clear of the 1.12 r rim.
      const float size = std::max(10.0f, r * 0.5f);
      const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(size, 1e9f, 0, image->sprite->caption.c_str());
      list.AddText(ImGui::GetFont(), size, {c.x - extent.x / 2, c.y - r * 1.15f - extent.y},
                   IM_COL32(255, 255, 255, static_cast<int>(255 * near)), image->sprite->caption.c_str());
    }
  }
}

}  // namespace engine
