#pragma once
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/view/UiPainter.h"

namespace engine {

class World;
class Window;
class Camera;

// Draws the world into the window at the end of every frame: the visible renderers as seen
// by the main camera, then every canvas's widgets in drawing order, last on top.
class Renderer : public Subsystem {
 public:
  Renderer(World& world, Window& window) : world_(world), window_(window) {}

  void Render() override;

 private:
  void DrawScene(Camera& camera);
  void DrawMeshes(bool translucent);
  void DrawLines();

  World& world_;
  Window& window_;
  UiPainter ui_;
  glm::mat4 view_{1};
};

}  // namespace engine
