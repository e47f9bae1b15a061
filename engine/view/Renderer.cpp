/*
 * Draws one frame with fixed-function OpenGL: a black clear, the sky, the 3D scene, then
 * billboards and widgets over it. Without a main camera the scene and billboards are left out, but
 * the widgets are still painted. DrawScene first sets view_, eye_, focus_ and aim_ for the frame;
 * DrawMeshes and MeshAlpha read them and must not run before that. Opaque meshes go before
 * translucent ones, so that the latter blend over what is already there, and fading can move a
 * mesh from one pass to the other.
 */
#include "engine/view/Renderer.h"

#include "engine/view/Gl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Camera.h"
#include "engine/services/CameraMatrices.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/services/VirtualCameraRig.h"
#include "engine/view/Billboards.h"
#include "engine/view/Characters.h"
#include "engine/view/LensFade.h"
#include "engine/view/Shapes.h"
#include "engine/view/Window.h"

namespace engine {

namespace {
void SetColor(Color c) { glColor4f(c.r, c.g, c.b, c.a); }

// Replaces the modelview matrix instead of multiplying onto it, so callers need no push and pop,
// but each must load its own matrix.
void LoadModel(const glm::mat4& view, const glm::mat4& model) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(glm::value_ptr(view * model));
}

void SetUpLighting() {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);  // transforms carry scale
  // Makes glColor feed the lit material; without it SetColor would have no effect while lighting
  // is on.
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  // One-sided: the z mirror flips every winding, and two-sided lighting would then turn
  // every normal away from the viewer.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  const float ambient[] = {0.55f, 0.55f, 0.55f, 1};
  const float diffuse[] = {0.6f, 0.6f, 0.55f, 1};
  const float global[] = {0, 0, 0, 1};
  // Takes away GL's default global ambient, so LIGHT0 alone sets the brightness: a white surface
  // turned away gets 0.55, one facing the light 0.55 + 0.6 in red, clamped to 1.
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
}

bool Translucent(Color c) { return c.a < 1; }

// Scenery: what nothing moves (no body on it or above it), the ground aside.
bool Scenery(const SceneObject& o) { return !o.GetComponentInParent<Rigidbody>() && !o.CompareTag("Ground"); }

// Looks at the object itself only; a trigger or a disabled collider does not make it solid.
bool Solid(const SceneObject& o) {
  const Collider* collider = o.GetComponent<Collider>();
  return collider && collider->enabled() && !collider->isTrigger();
}

// What the driving camera rig looks at.
const SceneObject* CameraFocus(const World& world) {
  // The first driving rig that has a target wins; a driving rig without one is passed over.
  for (const VirtualCameraRig* rig : world.FindComponents<VirtualCameraRig>())
    if (rig->isDriving() && rig->lookAt) return rig->lookAt.get();
  return nullptr;
}

// Counts `o` itself as under `top`. A null `top` gives false, so without a focus nothing is exempt
// from fading.
bool Under(const SceneObject& o, const SceneObject* top) {
  for (const Transform* t = &o.transform(); t && top; t = t->parent())
    if (&t->gameObject() == top) return true;
  return false;
}
}  // namespace

void Renderer::Render() {
  const CanvasViewport fb = window_.framebufferViewport();
  const Vec2 full = window_.framebufferSize();
  // glClear obeys the scissor box, so it is turned off to blacken the whole framebuffer, including
  // any bars around the picture.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, static_cast<GLsizei>(full.x), static_cast<GLsizei>(full.y));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // GL viewports count from the bottom of the framebuffer.
  const Vec2 shown = fb.shownSize();
  // The offset counts from the top, so y is flipped: a framebuffer 1080 high with offset 100 and
  // shown height 800 gives 1080 - 100 - 800 = 180 from the bottom.
  const GLint x = static_cast<GLint>(fb.offset.x), y = static_cast<GLint>(full.y - fb.offset.y - shown.y);
  glViewport(x, y, static_cast<GLsizei>(shown.x), static_cast<GLsizei>(shown.y));
  glScissor(x, y, static_cast<GLsizei>(shown.x), static_cast<GLsizei>(shown.y));
  glEnable(GL_SCISSOR_TEST);
  // An index outside the scene list gives an empty name instead of reading past the end.
  const std::string scene = world_.ActiveSceneIndex() >= 0 && world_.ActiveSceneIndex() < world_.SceneCount()
                                ? world_.sceneNames()[static_cast<size_t>(world_.ActiveSceneIndex())]
                                : "";
  scenery_.DrawSky(content_->style.Scenery(scene));
  glClear(GL_DEPTH_BUFFER_BIT);
  Camera* camera = Camera::Main(world_);
  if (camera) DrawScene(*camera);
  glDisable(GL_SCISSOR_TEST);

  if (camera) PaintBillboards(world_, *camera, window_.viewport(), images_, content_->style.Lens().nearFade);
  ui_.Paint(world_, window_.viewport());
}

void Renderer::DrawScene(Camera& camera) {
  // Screen points of the camera are canvas points: the view keeps the canvas's shape.
  camera.SetScreenSize(window_.viewport().canvasSize);
  glMatrixMode(GL_PROJECTION);
  const glm::mat4 projection = CameraProjection(camera, camera.screenSize());
  glLoadMatrixf(glm::value_ptr(projection));
  view_ = CameraView(camera);

  glEnable(GL_DEPTH_TEST);
  // Must accept equal depth: figures near the lens are drawn twice in the same place, and the
  // second pass has to match the depth left by the first.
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
  // The zero w makes this a direction and not a point, so the light falls at the same angle
  // everywhere.
  glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);

  const std::string scene = world_.ActiveSceneIndex() >= 0 && world_.ActiveSceneIndex() < world_.SceneCount()
                                ? world_.sceneNames()[static_cast<size_t>(world_.ActiveSceneIndex())]
                                : "";
  const ViewStyle& style = content_->style;
  const LensFades& lens = style.Lens();
  eye_ = camera.transform().position();
  const SceneObject* focus = focus_ = CameraFocus(world_);
  // Raised by aimHeight above the focus's position. With no focus it stays empty, and then no
  // scenery counts as being in the way.
  aim_ = focus ? std::optional<Vec3>(focus->transform().position() + Vec3{0, lens.scenery.aimHeight, 0}) : std::nullopt;
  // Given before DrawSolid and DrawGlow, which are not passed the eye or the fade.
  effects_.SetLens(eye_, lens.nearFade);
  // Comes before DrawShadows, which lays its discs at the ground height found here.
  scenery_.DrawGround(view_, world_, style.Scenery(scene), !style.NamesScene(scene));

  const float time = static_cast<float>(world_.time().time);
  const std::vector<CharacterView> characters = FindCharacters(world_, content_->poses, style, painters_);
  // Collects what DrawMeshes must leave alone because another painter takes care of it: pieces of
  // figures, ground objects and meshes that effects replace.
  std::unordered_set<const SceneObject*> skip = FigurePieces(characters);
  for (const SceneObject* g : world_.FindAllWithTag("Ground")) skip.insert(g);
  effects_.Replaced(world_, skip);

  // Characters near the lens fade, but never the one the camera looks at.
  std::vector<float> alphas;
  for (const CharacterView& c : characters)
    alphas.push_back(Under(*c.model, focus) ? 1 : NearFadeAlpha(lens.nearFade, NearestDistance(c, eye_)));

  // Shadows go under everything standing on the ground: characters and loose props; they shrink
  // away with what fades.
  std::vector<Vec4> shadows;
  for (size_t k = 0; k < characters.size(); ++k)
    if (const CharacterView& c = characters[k]; !c.ragdoll) {
      const Vec3 p = Vec3(c.root[3]);
      // Bulk widens the shadow only above 1.25: at height 2 and full alpha, bulk 1 gives radius
      // 0.45 * 2 = 0.9, and bulk 1.5 gives 0.9 * 1.2 = 1.08.
      shadows.push_back({p.x, p.y, p.z, alphas[k] * 0.45f * c.look.height * std::max(1.0f, c.look.bulk * 0.8f)});
    }
  for (const MeshRenderer* mesh : world_.FindComponents<MeshRenderer>()) {
    const SceneObject& o = mesh->gameObject();
    if (!mesh->visible() || skip.contains(&o) || mesh->shape == PrimitiveShape::Plane) continue;
    const Vec3 p = o.transform().position(), s = glm::abs(o.transform().lossyScale());
    // Scenery keeps its full shadow even while it is see-through; only loose props lose theirs as
    // they fade.
    const float alpha = Scenery(o) ? 1 : MeshAlpha(o);
    // The shadow starts at the object's underside, half its height below the centre. Its radius
    // follows the wider ground side: a 1 by 2 footprint gives 0.6 * 2 = 1.2.
    shadows.push_back({p.x, p.y - s.y / 2, p.z, alpha * 0.6f * std::max(s.x, s.z)});
  }
  scenery_.DrawShadows(view_, shadows);

  DrawMeshes(false, skip);
  // Characters near the lens are drawn see-through after everything else.
  std::vector<std::pair<const CharacterView*, float>> near;
  for (size_t k = 0; k < characters.size(); ++k) {
    // Unfaded figures go in with the opaque things; partly faded ones wait in `near`, and those
    // below the Shown threshold are dropped.
    if (alphas[k] >= 1) figures_.Draw(view_, characters[k], time, painters_.dressers);
    else if (Shown(alphas[k])) near.emplace_back(&characters[k], alphas[k]);
  }
  effects_.DrawSolid(view_, world_, time);
  // Drawn after the opaque meshes, the unfaded figures and the solid effects, so that these show
  // through.
  DrawMeshes(true, skip);
  effects_.DrawGlow(view_, world_, time, style);
  for (const auto& [c, alpha] : near) {
    // Depth first, so that only the figure's front shows through, not the limbs behind its body.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Set again for each figure, since the colour pass of the one before leaves depth writes off.
    glDepthMask(GL_TRUE);
    figures_.Draw(view_, *c, time, painters_.dressers, alpha);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    // Same pose, time and matrix as the depth pass, so the front surfaces land on equal depths and
    // pass the test while anything behind them fails.
    figures_.Draw(view_, *c, time, painters_.dressers, alpha);
  }
  // glClear obeys the depth mask too: left off, the next frame's depth clear would do nothing.
  glDepthMask(GL_TRUE);

  // Leaves lighting and depth testing off and both matrices at identity before billboards and
  // widgets are painted; blending stays on.
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
}

// Called once per pass with the same `skip`. The translucent pass tests depth but does not write
// it, so one see-through mesh cannot hide another drawn later.
void Renderer::DrawMeshes(bool translucent, const std::unordered_set<const SceneObject*>& skip) {
  glDepthMask(translucent ? GL_FALSE : GL_TRUE);
  for (const MeshRenderer* mesh : world_.FindComponents<MeshRenderer>()) {
    if (!mesh->visible() || skip.contains(&mesh->gameObject())) continue;
    const Color color = Faded(mesh->material.color, MeshAlpha(mesh->gameObject()));
    // The faded alpha picks the pass: 1 is drawn in the opaque one, 0.4 in the translucent one,
    // and 0.005 in neither.
    if (Translucent(color) != translucent || !Shown(color.a)) continue;
    LoadModel(view_, mesh->transform().localToWorld());
    SetColor(color);
    // Shapes are drawn at unit size, as localToWorld already carries the scale; the capsule is 2
    // high, caps included.
    switch (mesh->shape) {
      case PrimitiveShape::Box: shapes::Box({1, 1, 1}); break;
      case PrimitiveShape::Sphere: shapes::Sphere(0.5f); break;
      case PrimitiveShape::Capsule: shapes::Capsule(0.5f, 2); break;
      case PrimitiveShape::Plane: shapes::Quad({1, 1}); break;
    }
  }
  // Models no figure replaces (props with animated parts) keep their authored boxes.
  for (const SkinnedMeshRenderer* skin : world_.FindComponents<SkinnedMeshRenderer>()) {
    if (!skin->visible() || skip.contains(&skin->gameObject())) continue;
    const Color color = Faded(skin->material().color, MeshAlpha(skin->gameObject()));
    if (Translucent(color) != translucent || !Shown(color.a)) continue;
    LoadModel(view_, skin->transform().localToWorld());
    SetColor(color);
    shapes::Box({1, 1, 1});
  }
  glDepthMask(GL_TRUE);
}

// Reads eye_, focus_ and aim_ as DrawScene set them for this frame. Distances are measured to the
// object's unit cube under its own transform, so a long wall fades by its nearest point and not by
// its centre.
float Renderer::MeshAlpha(const SceneObject& o) const {
  const LensFades& lens = content_->style.Lens();
  const Transform& t = o.transform();
  const glm::mat4 box = t.localToWorld();
  const Vec3 half{0.5f, 0.5f, 0.5f};
  if (Under(o, focus_)) return 1;
  const float near = NearFadeAlpha(lens.nearFade, DistanceToBox(eye_, box, half));
  // Things that move fade only by nearness; standing between the eye and the aim does not affect
  // them.
  if (!Scenery(o)) return near;
  const float inTheWay = aim_ && SegmentCrossesBox(eye_, *aim_, box, half) ? lens.scenery.alpha : 1;
  // Solid scenery the camera comes close to stays: only what stands in the way gives way.
  return Solid(o) ? inTheWay : std::min(inTheWay, near);
}

}  // namespace engine
