#pragma once
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/look/ViewContent.h"
#include "engine/view/EffectPainter.h"
#include "engine/view/FigurePainter.h"
#include "engine/view/PainterTable.h"
#include "engine/view/SceneryPainter.h"
#include "engine/view/SpriteImages.h"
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
  void SetContent(const ViewContent& content) {
    content_ = &content;
    images_.Clear();
  }

 private:
  void DrawScene(Camera& camera);
  void DrawMeshes(bool translucent, const std::unordered_set<const SceneObject*>& skip);
  // How much of a mesh's object shows: faded near the lens, or see-through as scenery in the way.
  float MeshAlpha(const SceneObject& o) const;

  World& world_;
  Window& window_;
  const ViewContent* content_;
  const PainterTable painters_;
  SpriteImages images_;
  UiPainter ui_{images_};
  SceneryPainter scenery_;
  FigurePainter figures_;
  EffectPainter effects_{painters_.effects};
  glm::mat4 view_{1};
  // This frame's eye, what a rig aims the camera at (never faded) and the point aimed at
  // (scenery between it and the eye fades).
  Vec3 eye_{0, 0, 0};
  const SceneObject* focus_ = nullptr;
  std::optional<Vec3> aim_;
};

}  // namespace engine
