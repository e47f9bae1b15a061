#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/view/FigureRig.h"

namespace engine {

struct CharacterView;

// Draws characters with GL: posed figures with what their model holds or wears (wings,
// hammer, shield, bomb head, sparks, dust), ragdolls from their pieces, the hulk's glow.
class FigurePainter {
 public:
  void Draw(const glm::mat4& view, const CharacterView& c, float time);

 private:
  void DrawHeld(const glm::mat4& view, const CharacterView& c, const FigureAnchors& at, float time);
  void DrawRagdoll(const glm::mat4& view, const CharacterView& c);
};

// Every part with lighting, in its colour.
void DrawParts(const glm::mat4& view, const std::vector<FigurePart>& parts);

}  // namespace engine
