#include "engine/view/Renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/World.h"
#include "engine/services/Camera.h"
#include "engine/services/LineRenderer.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/ParticleEffect.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/view/CameraMatrices.h"
#include "engine/view/Shapes.h"
#include "engine/view/Window.h"

namespace engine {

namespace {
constexpr Color kSky{0.55f, 0.70f, 0.85f, 1};

void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }

void LoadModel(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}

void SetUpLighting() {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);  // transforms carry scale
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // One-sided: the z mirror flips every winding, and two-sided lighting would then turn
  // every normal away from the viewer.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  const float ambient[] = {0.5f, 0.5f, 0.5f, 1};
  const float diffuse[] = {0.65f, 0.65f, 0.6f, 1};
  const float global[] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
}

bool Translucent(Color c) { return c.a < 1; }
}  // namespace

void Renderer::Render() {
  const CanvasViewport fb = window_.framebufferViewport();
  const Vec2 full = window_.framebufferSize();
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(full.x), static_cast<GLsizei>(full.y));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // GL viewports count from the bottom of the framebuffer.
  const Vec2 shown = fb.shownSize();
  const GLint x = static_cast<GLint>(fb.offset.x), y = static_cast<GLint>(full.y - fb.offset.y - shown.y);
  glViewport(x, y, static_cast<GLsizei>(shown.x), static_cast<GLsizei>(shown.y));
  glScissor(x, y, static_cast<GLsizei>(shown.x), static_cast<GLsizei>(shown.y));
  glEnable(GL_SCISSOR_TEST);
  glClearColor(kSky.r, kSky.g, kSky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (Camera* camera = Camera::Main(world_)) DrawScene(*camera);
  glDisable(GL_SCISSOR_TEST);

  ui_.Paint(world_, window_.viewport());
}

void Renderer::DrawScene(Camera& camera) {
  // Screen points of the camera are canvas points: the view keeps the canvas's shape.
  camera.SetScreenSize(window_.viewport().canvasSize);
  glMatrixMode(GL_PROJECTION);
  const float nearPlane = std::max(camera.nearClipPlane, 0.01f);
  const float farPlane = std::max(camera.farClipPlane, nearPlane * 2);
  const glm::mat4 projection = ProjectionMatrix(std::clamp(camera.fieldOfView, 1.0f, 179.0f), camera.aspect(), nearPlane, farPlane);
  glLoadMatrixf(glm::value_ptr(projection));
  view_ = ViewMatrix(camera.transform().position(), camera.transform().rotation());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view_));
  SetUpLighting();
  // Set in eye space under the view matrix, so the light stays put as the camera moves.
  const float towardsLight[] = {0.4f, 1.0f, -0.8f, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);

  DrawMeshes(false);
  DrawMeshes(true);
  DrawLines();

  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
}

void Renderer::DrawMeshes(bool translucent) {
  glDepthMask(translucent ? GL_FALSE : GL_TRUE);
  for (const MeshRenderer* mesh : world_.FindComponents<MeshRenderer>()) {
    if (!mesh->visible() || Translucent(mesh->material.color) != translucent) continue;
    LoadModel(view_, mesh->transform().localToWorld());
    SetColor(mesh->material.color);
    switch (mesh->shape) {
      case PrimitiveShape::Box: shapes::Box({1, 1, 1}); break;
      case PrimitiveShape::Sphere: shapes::Sphere(0.5f); break;
      case PrimitiveShape::Capsule: shapes::Capsule(0.5f, 2); break;
      case PrimitiveShape::Plane: shapes::Quad({1, 1}); break;
    }
  }
  for (const SkinnedMeshRenderer* skin : world_.FindComponents<SkinnedMeshRenderer>()) {
    const Color color = skin->material().color;
    if (!skin->visible() || Translucent(color) != translucent) continue;
    // Models are authored as parts whose transforms place and size them: a unit box each.
    LoadModel(view_, skin->transform().localToWorld());
    SetColor(color);
    shapes::Box({1, 1, 1});
  }
  if (translucent) {
    // A playing effect shows as a puff that swells and fades over its cycle.
    for (const ParticleEffect* fx : world_.FindComponents<ParticleEffect>()) {
      if (!fx->isActiveAndEnabled() || !fx->isPlaying()) continue;
      const float cycle = std::max(fx->duration, 0.01f);
      const float t = std::clamp(std::fmod(fx->time(), cycle) / cycle, 0.0f, 1.0f);
      LoadModel(view_, glm::translate(glm::mat4(1), fx->transform().position()));
      SetColor({fx->color.r, fx->color.g, fx->color.b, fx->color.a * 0.6f * (1 - t)});
      shapes::Sphere(0.3f + 0.9f * t);
    }
  }
  glDepthMask(GL_TRUE);
}

void Renderer::DrawLines() {
  glDisable(GL_LIGHTING);
  for (const LineRenderer* line : world_.FindComponents<LineRenderer>()) {
    if (!line->visible() || line->positions.empty()) continue;
    LoadModel(view_, line->useWorldSpace ? glm::mat4(1) : line->transform().localToWorld());
    SetColor(line->color);
    // Widths are world units; a fixed pixel width is close enough at the game's distances.
    glLineWidth(std::clamp(line->width * 30, 1.0f, 8.0f));
    shapes::LineStrip(line->positions.data(), line->positionCount());
  }
  glLineWidth(1);
  glEnable(GL_LIGHTING);
}

}  // namespace engine
