#include "engine/view/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/view/SpriteImages.h"

namespace engine {

namespace {
ImU32 ToImColor(Color c) {
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Color Tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Lines of `text` no wider than `width` pixels at `size`, breaking at words where possible.
std::vector<std::string> WrapLines(ImFont& font, float size, const std::string& text, float width) {
  std::vector<std::string> lines;
  const float scale = size / font.FontSize;
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end) {
    const char* lineEnd = std::find(begin, end, '\n');
    const char* p = begin;
    while (p < lineEnd) {
      const char* cut = font.CalcWordWrapPositionA(scale, p, lineEnd, std::max(width, 1.0f));
      if (cut == p) ++cut;  // a single glyph wider than the box still advances
      lines.emplace_back(p, cut);
      p = cut;
      while (p < lineEnd && *p == ' ') ++p;
    }
    if (begin == lineEnd) lines.emplace_back();
    begin = lineEnd + 1;
  }
  return lines;
}
}  // namespace

void UiPainter::Paint(const World& world, const CanvasViewport& viewport) {
  viewport_ = viewport;
  std::vector<Canvas*> canvases;
  for (Canvas* c : world.FindComponents<Canvas>())
    if (c->isActiveAndEnabled()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const Canvas* c : canvases) PaintCanvas(*c);
}

void UiPainter::PaintCanvas(const Canvas& canvas) {
  const Vec2 size = canvas.screenSize;
  if (!(size.x > 0 && size.y > 0)) return;
  // A canvas of another size is stretched over the same area the window gives the UI.
  unitsToPixels_ = viewport_.shownSize() / size;
  PaintTree(canvas.gameObject(), CanvasFrame(canvas), true);
}

void UiPainter::PaintTree(const SceneObject& object, const UiFrame& parentFrame, bool isRoot) {
  if (!object.activeInHierarchy()) return;
  if (!isRoot && object.GetComponent<Canvas>()) return;  // paints on its own, in its order
  UiFrame frame = parentFrame;
  if (!isRoot)
    if (const auto* rt = object.GetComponent<RectTransform>()) frame = ChildFrame(parentFrame, *rt);
  PaintObject(object, frame);
  for (const Transform* child : object.transform().children()) PaintTree(child->gameObject(), frame, false);
}

// Centred, word-wrapped lines across a rect.
static void PaintText(ImDrawList& list, const std::string& text, float size, Color color, ImVec2 topLeft,
                      ImVec2 bottomRight) {
  if (!(size > 1)) return;
  ImFont& font = *ImGui::GetFont();
  const auto lines = WrapLines(font, size, text, bottomRight.x - topLeft.x);
  float y = (topLeft.y + bottomRight.y) * 0.5f - size * static_cast<float>(lines.size()) * 0.5f;
  for (const auto& line : lines) {
    const ImVec2 extent = font.CalcTextSizeA(size, FLT_MAX, 0, line.c_str());
    const float x = (topLeft.x + bottomRight.x - extent.x) * 0.5f;
    list.AddText(&font, size, {x, y}, ToImColor(color), line.c_str());
    y += size;
  }
}

void UiPainter::PaintObject(const SceneObject& object, const UiFrame& frame) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  // Canvas y runs up, window y down: the rect's top edge is its max y.
  const Vec2 shownMin = viewport_.offset;
  auto toWindow = [&](Vec2 p) {
    return ImVec2(shownMin.x + p.x * unitsToPixels_.x, shownMin.y + (viewport_.shownSize().y - p.y * unitsToPixels_.y));
  };
  const ImVec2 topLeft = toWindow({frame.rect.min.x, frame.rect.max.y});
  const ImVec2 bottomRight = toWindow({frame.rect.max.x, frame.rect.min.y});

  for (const auto& c : object.components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c.get())) {
      const Color color = image->sprite ? Tint(image->sprite->color, image->color) : image->color;
      // Fills grow from the left edge, as progress bars do.
      const float right = topLeft.x + (bottomRight.x - topLeft.x) * image->fillAmount();
      if (right > topLeft.x && color.a > 0) list.AddRectFilled(topLeft, {right, bottomRight.y}, ToImColor(color));
      if (!image->sprite) continue;
      const Sprite& sprite = *image->sprite;
      const bool captioned = !sprite.caption.empty();
      const float captionPixels = sprite.captionSize * frame.scale.y * unitsToPixels_.y;
      const ImVec2 size{bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
      // A captioned picture keeps the rect's rim free and leaves the lower band to the caption.
      ImVec2 picMin = topLeft, picMax = bottomRight;
      if (captioned) {
        picMin = {topLeft.x + size.x * 0.2f, topLeft.y + size.y * 0.13f};
        picMax = {bottomRight.x - size.x * 0.2f, bottomRight.y - size.y * 0.38f};
      }
      const SpriteImages::Texture& pic = images_.Of(sprite);
      const bool pictured = pic.id != 0 && image->color.a > 0;
      if (pictured) {
        // Fit the picture inside its box, keeping its shape.
        const float fit = std::min((picMax.x - picMin.x) / static_cast<float>(pic.width),
                                   (picMax.y - picMin.y) / static_cast<float>(pic.height));
        const ImVec2 c{(picMin.x + picMax.x) * 0.5f, (picMin.y + picMax.y) * 0.5f};
        const ImVec2 half{pic.width * fit * 0.5f, pic.height * fit * 0.5f};
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(pic.id)), {c.x - half.x, c.y - half.y},
                      {c.x + half.x, c.y + half.y}, {0, 0}, {1, 1}, ToImColor(image->color));
      }
      const float alpha = sprite.color.a > 0 ? color.a : image->color.a;
      if (captioned && alpha > 0) {
        const ImVec2 capMin = pictured ? ImVec2{topLeft.x + size.x * 0.04f, bottomRight.y - size.y * 0.37f} : topLeft;
        const ImVec2 capMax =
            pictured ? ImVec2{bottomRight.x - size.x * 0.04f, bottomRight.y - size.y * 0.09f} : bottomRight;
        PaintText(list, sprite.caption, captionPixels, Color{1, 1, 1, alpha}, capMin, capMax);
      }
    } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
      // Sliders carry no fill image of their own: an image on the object is the track, else
      // a dark one is drawn, and the fill shows the value.
      if (!object.GetComponent<Image>()) list.AddRectFilled(topLeft, bottomRight, IM_COL32(40, 40, 40, 200));
      const float right = topLeft.x + (bottomRight.x - topLeft.x) * slider->normalizedValue();
      if (right > topLeft.x) list.AddRectFilled(topLeft, {right, bottomRight.y}, IM_COL32(90, 200, 90, 255));
    } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
      if (text->text.empty() || text->color.a <= 0) continue;
      PaintText(list, text->text, text->fontSize * frame.scale.y * unitsToPixels_.y, text->color, topLeft, bottomRight);
    }
  }
}

}  // namespace engine
