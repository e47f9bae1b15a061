/*
 * Turns the world's animators into CharacterView records that say what to draw and how.
 * FindCharacters gathers the rigid pieces below a model, settles its kind, takes the look for that
 * kind, then adds the pose, or leaves it at its default when the animator is off. The records hold
 * plain pointers into the world, so they must not outlive its objects. FigurePieces and
 * NearestDistance work from finished records: one gives the set of objects a figure stands in for,
 * the other the distance from an eye.
 */
#include "engine/view/Characters.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/look/PoseLibrary.h"
#include "engine/look/ViewStyle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/LensFade.h"

namespace engine {

namespace {
// Only the text is lowered, so the part must be given in lowercase or its capitals never match.
bool Contains(std::string_view text, std::string_view part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != text.end();
}

// The walk starts at the object itself, so a tag on the model or on any ancestor counts.
bool HasTagUp(const SceneObject& o, std::string_view tag) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag(tag)) return true;
  return false;
}

// Rigid pieces under a model: what the ragdoll is made of, and what the figure replaces.
void CollectPieces(const SceneObject& o, bool isModel, std::vector<const SceneObject*>& out) {
  // The model itself is exempt from this block: its own animator must not end the walk, and its
  // own renderer is not a piece.
  if (!isModel) {
    // Another animated model below (a held prop with its own animator) is not ours.
    if (o.GetComponent<Animator>()) return;
    // A skinned mesh counts by itself, while a plain mesh needs a rigid body too; a mesh without
    // one is left out.
    if (o.GetComponent<SkinnedMeshRenderer>() || (o.GetComponent<Rigidbody>() && o.GetComponent<MeshRenderer>()))
      out.push_back(&o);
  }
  for (const Transform* child : o.transform().children()) CollectPieces(child->gameObject(), false, out);
}

// The painters' own functions are asked first and the first non-empty answer wins; the style's
// tags are tried only after that. An empty result means nothing named the model, and
// FindCharacters then decides by its pieces.
std::string KindOf(const SceneObject& model, const Animator& animator, const ViewStyle& style,
                   const PainterTable& painters) {
  for (const CharacterKind& kind : painters.kinds)
    if (std::string k = kind ? kind(model, animator) : std::string(); !k.empty()) return k;
  for (const auto& [tag, kind] : style.TagKinds())
    if (HasTagUp(model, tag)) return kind;
  return "";
}

// Takes the first skinned piece in tree order, or white when there is none.
Color MaterialColor(const std::vector<const SceneObject*>& pieces) {
  for (const SceneObject* p : pieces)
    if (const auto* skin = p->GetComponent<SkinnedMeshRenderer>()) return skin->material().color;
  return {1, 1, 1, 1};
}

bool OnCanvas(const SceneObject& o) { return o.GetComponent<RectTransform>() || o.GetComponentInParent<Canvas>(); }
}  // namespace

float NearestDistance(const CharacterView& c, Vec3 eye) {
  if (c.ragdoll && !c.pieces.empty()) {
    // Stays infinite when every piece is inactive, so a ragdoll with nothing to show counts as
    // infinitely far.
    float nearest = std::numeric_limits<float>::infinity();
    for (const SceneObject* p : c.pieces)
      if (p->activeInHierarchy())
        nearest = std::min(nearest, DistanceToBox(eye, p->transform().localToWorld(), {0.5f, 0.5f, 0.5f}));
    return nearest;
  }
  // A standing figure is 1.9 units tall times its height, about 0.35 across times its bulk.
  const Vec3 feet = Vec3(c.root[3]);
  // A root scaled to nothing has no up direction, and normalizing it would give NaN, so world up
  // stands in.
  const Vec3 up = glm::length(Vec3(c.root[1])) > 1e-6f ? glm::normalize(Vec3(c.root[1])) : Vec3{0, 1, 0};
  const float height = 1.9f * c.look.height, radius = 0.35f * c.look.bulk * c.look.height;
  // The body is a capsule: the segment is pulled in by the radius at both ends. With height and
  // bulk 1 it runs from 0.35 to 1.55 above the feet, so an eye 2 units from the axis at waist
  // height is 1.65 away. An eye inside gets 0, not a negative distance.
  return std::max(0.0f, DistanceToSegment(eye, feet + up * radius, feet + up * (height - radius)) - radius);
}

// A missing state or track gives the default pose. The track is looked up by controller name,
// state name and state tag together, and a missing controller counts as an empty name.
Pose PoseOf(const Animator& animator, const PoseLibrary& poses) {
  const AnimatorState* state = animator.currentState();
  if (!state) return {};
  const std::string controller = animator.controller ? animator.controller->assetName : "";
  const PoseTrack* track = poses.Find(controller, state->name, state->tag);
  if (!track) return {};
  return track->Sample(animator.normalizedTime(), state->loop);
}

std::vector<CharacterView> FindCharacters(const World& world, const PoseLibrary& poses, const ViewStyle& style,
                                          const PainterTable& painters) {
  std::vector<CharacterView> out;
  for (const Animator* animator : world.FindComponents<Animator>()) {
    const SceneObject& model = animator->gameObject();
    if (!model.activeInHierarchy() || OnCanvas(model)) continue;
    CharacterView c;
    c.model = &model;
    CollectPieces(model, true, c.pieces);
    c.kind = KindOf(model, *animator, style, painters);
    if (c.kind.empty() && c.pieces.empty()) continue;  // a camera rig, a level director, ...
    if (c.kind.empty()) c.kind = "figure";
    c.look = style.Look(c.kind);
    // The suit colour replaces the look's shirt, and the trousers get the same hue at 55%
    // brightness, so a red of 0.8 becomes 0.44 below the waist. The look here is this record's own
    // copy.
    if (c.look.suitFromMaterial) {
      const Color suit = MaterialColor(c.pieces);
      c.look.shirt = suit;
      c.look.pants = {suit.r * 0.55f, suit.g * 0.55f, suit.b * 0.55f, suit.a};
    }
    c.ragdoll = !animator->enabled();
    // An animator that is off no longer drives the body, so its state is not sampled.
    c.pose = c.ragdoll ? Pose{} : PoseOf(*animator, poses);
    c.root = model.transform().localToWorld();
    if (painters.tint) c.tint = painters.tint(model);
    // A head piece switched off (something else takes its place) leaves the figure headless.
    for (const SceneObject* p : c.pieces)
      if (Contains(p->name(), "head") && !p->activeSelf()) c.headShown = false;
    c.look.headless = !c.headShown;
    // What the dressers draw themselves would otherwise show twice, as its placeholder meshes.
    for (const CharacterDresser& dresser : painters.dressers) {
      if (!dresser.replaces) continue;
      std::vector<const SceneObject*> items;
      dresser.replaces(model, items);
      for (const SceneObject* o : items) {
        c.held.push_back(o);
        // The item and the mesh objects under it are both listed, so held may name an object
        // twice; the set in FigurePieces takes it once.
        for (const MeshRenderer* m : o->GetComponentsInChildren<MeshRenderer>(true)) c.held.push_back(&m->gameObject());
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::unordered_set<const SceneObject*> FigurePieces(const std::vector<CharacterView>& characters) {
  std::unordered_set<const SceneObject*> out;
  for (const CharacterView& c : characters) {
    out.insert(c.pieces.begin(), c.pieces.end());
    out.insert(c.held.begin(), c.held.end());
  }
  return out;
}

}  // namespace engine
