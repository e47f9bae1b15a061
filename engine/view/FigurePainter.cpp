/*
 * Draws characters and lists of simple shapes with fixed-function OpenGL. Draw takes one of two
 * paths: a standing figure is built from root, pose and look, tinted, faded and then dressed,
 * while a ragdoll is drawn piece by piece where its objects lie. Dressers run only for the
 * standing figure, because the anchors they need come from BuildFigure. DrawParts is the common
 * end of the figure path and is free for other painters to use.
 */
#include "engine/view/FigurePainter.h"

#include "engine/view/Gl.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/view/Characters.h"
#include "engine/view/LensFade.h"
#include "engine/view/Shapes.h"

namespace engine {

namespace {
glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }

void Load(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}

void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }

Color Tinted(Color base, Color tint) {
  const float k = tint.a;
  if (k <= 0) return base;
  return {base.r + (tint.r - base.r) * k, base.g + (tint.g - base.g) * k, base.b + (tint.b - base.b) * k, base.a};
}

}  // namespace

// What size means depends on the shape: a box uses all three values, a sphere only x, a capsule or
// cylinder x and y.
void DrawParts(const glm::mat4& view, const std::vector<FigurePart>& parts) {
  for (const FigurePart& p : parts) {
    Load(view, p.model);
    SetColor(p.color);
    switch (p.shape) {
      case FigurePart::Shape::Box: shapes::Box(p.size); break;
      case FigurePart::Shape::Sphere: shapes::Sphere(p.size.x); break;
      case FigurePart::Shape::Capsule: shapes::Capsule(p.size.x, p.size.y); break;
      case FigurePart::Shape::Cylinder: shapes::Cylinder(p.size.x, p.size.y); break;
    }
  }
}

void FigurePainter::Draw(const glm::mat4& view, const CharacterView& c, float time,
                         const std::vector<CharacterDresser>& dressers, float alpha) {
  if (c.ragdoll && alpha >= 1) {
    DrawRagdoll(view, c);
  } else if (c.ragdoll) {
    // DrawRagdoll has no alpha argument, so a copy of the record carries the fade in the four look
    // colours it reads. The caller's record stays as it was.
    CharacterView faded = c;
    for (Color* col : {&faded.look.skin, &faded.look.shirt, &faded.look.pants, &faded.look.hair})
      *col = Faded(*col, alpha);
    DrawRagdoll(view, faded);
  } else {
    FigureAnchors at;
    Parts parts = BuildFigure(c.root, c.pose, c.look, &at);
    for (FigurePart& p : parts) p.color = Tinted(p.color, c.tint);
    if (alpha < 1)
      for (FigurePart& p : parts) p.color = Faded(p.color, alpha);
    DrawParts(view, parts);
    DrawDressed(view, c, at, time, dressers, alpha);
  }
}

void FigurePainter::DrawRagdoll(const glm::mat4& view, const CharacterView& c) {
  // Settled before drawing, because a body piece may come ahead of the legs in the list. Leaving
  // off the first letter lets "Leg" and "leg" both match; the head test below does the same.
  bool separateLegs = false;
  for (const SceneObject* piece : c.pieces)
    if (piece->name().find("eg") != std::string::npos) separateLegs = true;
  for (const SceneObject* piece : c.pieces) {
    if (!piece->activeInHierarchy()) continue;
    const glm::mat4 at = piece->transform().localToWorld();
    Load(view, at);
    const std::string& name = piece->name();
    const bool round = piece->GetComponent<SphereCollider>() || name.find("ead") != std::string::npos;
    if (round) {
      SetColor(Tinted(c.look.skin, c.tint));
      // Shapes are given in the piece's own unit space, and its matrix supplies the real size.
      shapes::Sphere(0.5f);
      // Hair over the top of the head, as on the standing figure.
      Load(view, at * T({0, 0.22f, -0.03f}));
      SetColor(Tinted(c.look.hair, c.tint));
      shapes::Box({1.02f, 0.42f, 1.0f});
    } else if (name.find("eg") != std::string::npos) {
      SetColor(Tinted(c.look.pants, c.tint));
      shapes::Box({1, 1, 1});
    } else {
      SetColor(Tinted(c.look.shirt, c.tint));
      shapes::Box({1, 1, 1});
      if (!separateLegs) {  // one body piece wears the trousers on its lower half
        SetColor(Tinted(c.look.pants, c.tint));
        // Covers the piece from -0.5 to -0.1, slightly wider than the shirt box so the two
        // surfaces do not coincide and flicker.
        Load(view, at * T({0, -0.3f, 0}));
        shapes::Box({1.02f, 0.4f, 1.02f});
      }
    }
  }
}

void FigurePainter::DrawDressed(const glm::mat4& view, const CharacterView& c, const FigureAnchors& at, float time,
                                const std::vector<CharacterDresser>& dressers, float alpha) {
  // Every dresser adds to the same two lists, so all solid parts are down before the first glow is
  // drawn, whichever dresser made it.
  Parts solid, glow;
  for (const CharacterDresser& d : dressers)
    if (d.paint) d.paint(c, at, time, solid, glow);
  if (alpha < 1)
    for (Parts* parts : {&solid, &glow})
      for (FigurePart& p : *parts) p.color = Faded(p.color, alpha);
  DrawParts(view, solid);
  if (glow.empty()) return;
  // The old setting is read and put back, not simply set to true, so a caller that draws with
  // depth writes off keeps them off.
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  glDepthMask(GL_FALSE);
  DrawParts(view, glow);
  glDepthMask(writes);
}

}  // namespace engine
