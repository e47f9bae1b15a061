#include "engine/view/Characters.h"

#include <algorithm>
#include <cctype>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/PoseLibrary.h"
#include "engine/view/SceneFields.h"
#include "engine/view/ViewStyle.h"

namespace engine {

namespace {
bool Contains(std::string_view text, std::string_view part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != text.end();
}

bool HasTagUp(const SceneObject& o, std::string_view tag) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().CompareTag(tag)) return true;
  return false;
}

// Rigid pieces under a model: what the ragdoll is made of, and what the figure replaces.
void CollectPieces(const SceneObject& o, bool isModel, std::vector<const SceneObject*>& out) {
  if (!isModel) {
    // Another animated model below (a held prop with its own animator) is not ours.
    if (o.GetComponent<Animator>()) return;
    if (o.GetComponent<SkinnedMeshRenderer>() || (o.GetComponent<Rigidbody>() && o.GetComponent<MeshRenderer>()))
      out.push_back(&o);
  }
  for (const Transform* child : o.transform().children()) CollectPieces(child->gameObject(), false, out);
}

std::string KindOf(const SceneObject& model, const Animator& animator) {
  const bool hulkModel =
      Contains(model.name(), "hulk") || (animator.controller && Contains(animator.controller->assetName, "hulk"));
  if (FindUp(model, "PlayerController")) return hulkModel ? "hulk" : "hero";
  if (const Component* enemy = FindUp(model, "EnemyController")) {
    if (hulkModel) return "enemy/hulkForm";
    const std::string type = EnumField(*enemy, "type");
    return type.empty() ? "enemy" : "enemy/" + type;
  }
  if (FindUp(model, "InocentController") || HasTagUp(model, "Inocent")) return "hostage";
  if (HasTagUp(model, "Enemy")) return "enemy";
  if (HasTagUp(model, "Player")) return "hero";
  return "";
}

Color MaterialColor(const std::vector<const SceneObject*>& pieces) {
  for (const SceneObject* p : pieces)
    if (const auto* skin = p->GetComponent<SkinnedMeshRenderer>()) return skin->material().color;
  return {1, 1, 1, 1};
}

bool OnCanvas(const SceneObject& o) { return o.GetComponent<RectTransform>() || o.GetComponentInParent<Canvas>(); }
}  // namespace

Pose PoseOf(const Animator& animator, const PoseLibrary& poses) {
  const AnimatorState* state = animator.currentState();
  if (!state) return {};
  const std::string controller = animator.controller ? animator.controller->assetName : "";
  const PoseTrack* track = poses.Find(controller, state->name, state->tag);
  if (!track) return {};
  return track->Sample(animator.normalizedTime(), state->loop);
}

std::vector<CharacterView> FindCharacters(const World& world, const PoseLibrary& poses, const ViewStyle& style) {
  std::vector<CharacterView> out;
  for (const Animator* animator : world.FindComponents<Animator>()) {
    const SceneObject& model = animator->gameObject();
    if (!model.activeInHierarchy() || OnCanvas(model)) continue;
    CharacterView c;
    c.model = &model;
    CollectPieces(model, true, c.pieces);
    c.kind = KindOf(model, *animator);
    if (c.kind.empty() && c.pieces.empty()) continue;  // a camera rig, a level director, ...
    if (c.kind.empty()) c.kind = "figure";
    c.look = style.Look(c.kind);
    if (c.look.suitFromMaterial) {
      const Color suit = MaterialColor(c.pieces);
      c.look.shirt = suit;
      c.look.pants = {suit.r * 0.55f, suit.g * 0.55f, suit.b * 0.55f, suit.a};
    }
    c.ragdoll = !animator->enabled();
    c.pose = c.ragdoll ? Pose{} : PoseOf(*animator, poses);
    c.root = model.transform().localToWorld();
    // A head piece switched off (the head bomb takes its place) leaves the figure headless.
    for (const SceneObject* p : c.pieces)
      if (Contains(p->name(), "head") && !p->activeSelf()) c.headShown = false;
    c.look.headless = !c.headShown;
    // The figure draws wings, the bomb head, the held hammer and shield, sparks, dust and the
    // trail itself; their own placeholder meshes would show twice.
    if (const Component* powers = FindOn(model, "PowerInstancer"))
      for (const char* field : {"wing", "trail", "head_bomb", "hammer", "shield", "thunderFX", "dust"})
        if (const SceneObject* o = RefField(*powers, field)) {
          c.held.push_back(o);
          for (const MeshRenderer* m : o->GetComponentsInChildren<MeshRenderer>(true))
            c.held.push_back(&m->gameObject());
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
