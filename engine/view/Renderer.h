#pragma once
#include "engine/core/Subsystem.h"

namespace engine {

class World;
class Window;

// Draws the world into the window at the end of every frame: the visible renderers as seen
// by the main camera, then every canvas's widgets in drawing order, last on top.
class Renderer : public Subsystem {
 public:
  Renderer(World& world, Window& window) : world_(world), window_(window) {}

  void Render() override;

 private:
  void DrawScene();
  void DrawUi();

  World& world_;
  Window& window_;
};

}  // namespace engine
