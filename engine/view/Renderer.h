#pragma once
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/look/ViewContent.h"
#include "engine/view/EffectPainter.h"
#include "engine/view/FigurePainter.h"
#include "engine/view/PainterTable.h"
#include "engine/view/SceneryPainter.h"
#include "engine/view/UiPainter.h"

namespace engine {

class World;
class Window;
class Camera;

// Draws the world into the window at the end of every frame: sky and road, characters as
// posed figures, props, powers and effects as seen by the main camera, bubbles above heads,
// then every canvas's widgets in drawing order, last on top. What the game's own characters
// and powers look like comes from `painters`.
class Renderer : public Subsystem {
 public:
  Renderer(World& world, Window& window, const ViewContent& content, PainterTable painters = {})
      : world_(world), window_(window), content_(&content), painters_(std::move(painters)) {}

  void Render() override;
  // Swapped on a content reload; must outlive the renderer's use of it.
  void SetContent(const ViewContent& content) { content_ = &content; }

 private:
  void DrawScene(Camera& camera);
  void DrawMeshes(bool translucent, const std::unordered_set<const SceneObject*>& skip);

  World& world_;
  Window& window_;
  const ViewContent* content_;
  const PainterTable painters_;
  UiPainter ui_;
  SceneryPainter scenery_;
  FigurePainter figures_;
  EffectPainter effects_{painters_.effects};
  glm::mat4 view_{1};
};

}  // namespace engine
