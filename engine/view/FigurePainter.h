#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/look/FigureRig.h"
#include "engine/view/PainterTable.h"

namespace engine {

struct CharacterView;

// Draws characters with GL: posed figures with what the game's dressers say their model holds
// or wears, ragdolls from their pieces.
class FigurePainter {
 public:
  // `alpha` below 1 draws the character see-through (the caller turns depth writes off).
  void Draw(const glm::mat4& view, const CharacterView& c, float time, const std::vector<CharacterDresser>& dressers,
            float alpha = 1);

 private:
  void DrawDressed(const glm::mat4& view, const CharacterView& c, const FigureAnchors& at, float time,
                   const std::vector<CharacterDresser>& dressers, float alpha);
  void DrawRagdoll(const glm::mat4& view, const CharacterView& c);
};

// Every part with lighting, in its colour.
void DrawParts(const glm::mat4& view, const std::vector<FigurePart>& parts);

}  // namespace engine
