#include "engine/view/Renderer.h"

#include <SDL_opengl.h>

#include "engine/core/World.h"
#include "engine/view/Window.h"

namespace engine {

void Renderer::Render() {
  DrawScene();
  DrawUi();
}

void Renderer::DrawScene() {
  const Vec2 fb = window_.framebufferSize();
  glViewport(0, 0, static_cast<GLsizei>(fb.x), static_cast<GLsizei>(fb.y));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawUi() {}

}  // namespace engine
