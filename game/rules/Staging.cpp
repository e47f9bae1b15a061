/*
 * Measures where a stop's characters and props appear on the canvas and records which of them the
 * answer acted on. StopStaging::Open works out the safe area and takes a snapshot of each
 * candidate through Measure; Observe marks candidates from run-log records, and Close adds the
 * props that moved. ActedOn then returns the snapshots taken at Open, not the later state. Open
 * discards the previous stop's candidates, so Close and ActedOn must come before the next Open.
 */
#include "game/rules/Staging.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Camera.h"
#include "engine/services/CameraMatrices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/characters/EnemyController.h"
#include "game/characters/InocentController.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"
#include "game/props/BricksController.h"
#include "game/props/ContainerController.h"
#include "game/props/DeadPropTrigger.h"
#include "game/props/Demolish.h"
#include "game/props/PropController.h"

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace staging {
namespace {

constexpr float kMoved = 1.0f;    // a prop shifted less than this was only nudged by the edge of a blast
constexpr float kAtRest = 0.05f;  // units per second: a prop slower than this waits to be touched

// The lowest and highest canvas rows `object` and its active children cover.
void Extent(const SceneObject& object, float& low, float& high, bool includeInactive) {
  // The flag covers only the object first asked about, as the recursion passes false. A hidden
  // label thus adds its own frame, while its hidden children add nothing.
  if (!includeInactive && !object.activeInHierarchy()) return;
  engine::UiFrame frame;
  if (object.GetComponent<engine::RectTransform>() && engine::ScreenFrameOf(object, frame)) {
    // The bounds only ever widen, so callers seed low with the screen's top and high with its
    // bottom, and can gather several objects into one pair.
    low = std::min(low, frame.rect.min.y);
    high = std::max(high, frame.rect.max.y);
  }
  for (size_t k = 0; k < object.transform().childCount(); ++k)
    Extent(object.transform().GetChild(k)->gameObject(), low, high, false);
}

// The hero is not among these, so he never becomes a candidate as a character.
bool IsCharacter(const SceneObject& o) {
  return o.GetComponent<EnemyController>() || o.GetComponent<InocentController>();
}

// The plain average of the collider centres, whatever their sizes: centres at heights 1 and 2 give
// 1.5.
Vec3 Middle(const SceneObject& o) {
  const auto colliders = o.GetComponentsInChildren<engine::Collider>(true);
  if (colliders.empty()) return o.transform().position();
  Vec3 sum{0, 0, 0};
  for (const auto* c : colliders) sum += c->worldCenter();
  return sum / static_cast<float>(colliders.size());
}

// Solid, without a body, and part of no character or prop: a wall, a floor, a stall.
bool IsScenery(const engine::Collider& c) {
  if (!c.simulated() || c.isTrigger() || c.attachedRigidbody()) return false;
  const SceneObject& o = c.gameObject();
  if (o.GetComponentInParent<PlayerController>() || o.GetComponentInParent<EnemyController>() ||
      o.GetComponentInParent<InocentController>())
    return false;
  // The whole parent chain is searched, so a collider on a plain child of a crate counts as part
  // of the crate and not as a wall.
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (IsProp(t->gameObject())) return false;
  return true;
}

// The climb starts at the object itself, so an object is within itself.
bool Within(const SceneObject& o, const SceneObject& root) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

}  // namespace

bool IsProp(const engine::SceneObject& o) {
  if (o.GetComponent<PropController>() || o.GetComponent<BricksController>() || o.GetComponent<ContainerController>() ||
      o.GetComponent<DeadPropTrigger>() || o.GetComponent<Demolish>())
    return true;
  // A prop component settles the matter above, but a tag alone is weaker: a tagged object under
  // the hero, an enemy or a hostage is something carried, not a prop.
  const bool tagged = o.CompareTag(contract::tag::Props) || o.CompareTag(contract::tag::DeadProp) ||
                      o.CompareTag(contract::tag::Container);
  return tagged && !o.GetComponentInParent<PlayerController>() && !o.GetComponentInParent<EnemyController>() &&
         !o.GetComponentInParent<InocentController>();
}

std::optional<SafeArea> SafeAreaOf(engine::World& world) {
  Gameplay* g = nullptr;
  for (const auto& o : world.objects())
    if (o->alive() && (g = o->GetComponent<Gameplay>())) break;
  if (!g || !g->btns || !g->countDown) return std::nullopt;
  const engine::Canvas* canvas = g->btns->GetComponentInParent<engine::Canvas>();
  if (!canvas) return std::nullopt;
  const Rect screen = canvas->screenRect();
  // `top` is passed as the low bound, so it sinks to the lowest edge of the top row. With nothing
  // up there it stays at the screen's upper edge.
  float top = screen.max.y, ignored = screen.min.y;
  const engine::Transform& hud = canvas->transform();
  for (size_t k = 0; k < hud.childCount(); ++k) {
    const SceneObject& child = hud.GetChild(k)->gameObject();
    const auto* rt = child.GetComponent<engine::RectTransform>();
    if (rt && rt->anchor.y >= 1) Extent(child, top, ignored, false);
  }
  // The label and the markers are the top row even while they are hidden.
  if (g->level) Extent(g->level->gameObject(), top, ignored, true);
  if (g->progressBar) Extent(*g->progressBar, top, ignored, true);
  // Here the high bound is the one wanted: `bottom` rises to the upper edge of the taller of the
  // button row and the countdown, and `low` is not used.
  float low = screen.max.y, bottom = screen.min.y;
  Extent(*g->btns, low, bottom, true);
  Extent(g->countDown->gameObject(), low, bottom, true);
  engine::UiFrame row;
  if (!engine::ScreenFrameOf(*g->btns, row)) return std::nullopt;
  // The row's left inset is used on both sides: a row starting 40 units in on a screen 1000 wide
  // leaves x from 40 to 960. A row reaching past the left edge gives a margin of 0.
  const float margin = std::max(row.rect.min.x - screen.min.x, 0.0f);
  SafeArea area;
  area.canvas = screen.size();
  area.rect = {{screen.min.x + margin, bottom}, {screen.max.x - margin, top}};
  return area;
}

Staged Measure(engine::World& world, const SceneObject& object, const SafeArea& area) {
  Staged out;
  out.name = object.name();
  const engine::Camera* camera = engine::Camera::Main(world);
  // Without a main camera only the name is filled in; the other fields keep their defaults.
  if (!camera) return out;
  const Vec3 p = out.point = Middle(object);
  const glm::vec4 clip = engine::CameraViewProjection(*camera, area.canvas) * glm::vec4(p, 1);
  // The division by w below makes sense only for a positive w: zero cannot be divided by, and a
  // point behind the camera would land mirrored on the canvas.
  out.inFront = clip.w > 0;
  if (out.inFront) {
    const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
    // Maps the range -1 to 1 onto the canvas: (0, 0.5) on a canvas of 1000 by 2000 lands at (500,
    // 1500).
    out.canvas = (ndc + Vec2(1, 1)) * 0.5f * area.canvas;
  }
  out.inSafeArea = out.inFront && area.rect.Contains(out.canvas);
  // The ray goes on past what is not scenery (bodies, triggers, the object itself).
  auto& physics = engine::PhysicsWorld::Of(world);
  Vec3 from = camera->transform().position();
  // Bounds the walk to 64 casts. If they run out before scenery or the point is met, hiddenBy
  // stays empty.
  for (int guard = 0; guard < 64; ++guard) {
    const Vec3 gap = p - from;
    const float length = glm::length(gap);
    // Stops at the point itself, and also keeps the division by length below from dividing by
    // zero.
    if (length < 1e-3f) break;
    const auto hit = physics.Raycast(from, gap / length, length, false);
    if (!hit) break;
    if (IsScenery(*hit->collider) && !Within(hit->gameObject(), object)) {
      out.hiddenBy = hit->gameObject().name();
      break;
    }
    // Restarts a little beyond the hit, so that the next cast does not meet the same surface again
    // and use up the guard.
    from = hit->point + gap / length * 1e-3f;
  }
  return out;
}

const engine::Collider* SceneryHolding(engine::World& world, Vec3 point) {
  // The tiny sphere only gathers nearby colliders. The closest-point test then keeps one that
  // contains the point or touches it within 0.0001, and the first such scenery collider is
  // returned.
  for (const engine::Collider* c : engine::PhysicsWorld::Of(world).OverlapSphere(point, 1e-3f))
    if (IsScenery(*c) && glm::length(c->ClosestPoint(point) - point) < 1e-4f) return c;
  return nullptr;
}

void StopStaging::Open(engine::World& world, int stop) {
  stop_ = stop;
  open_ = true;
  selected_ = false;
  candidates_.clear();
  area_ = SafeAreaOf(world);
  if (const engine::Camera* camera = engine::Camera::Main(world)) camera_ = camera->transform().position();
  for (const auto& o : world.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    const bool prop = IsProp(*o);
    if (!prop && !IsCharacter(*o)) continue;
    Candidate c;
    c.object = engine::Ref<SceneObject>(o.get());
    c.position = o->transform().position();
    // A prop still rolling from an earlier answer is not this one's doing.
    const auto* body = o->GetComponent<engine::Rigidbody>();
    // For a body already moving at this moment the flag is false, so Close ignores its shift. The
    // object stays a candidate and a log record can still mark it.
    c.prop = prop && !(body && !body->isKinematic() && glm::length(body->velocity()) > kAtRest);
    if (area_) c.seen = Measure(world, *o, *area_);
    // Set even when there is no safe area and nothing was measured, because Mark finds candidates
    // by this name.
    c.seen.name = o->name();
    candidates_.push_back(std::move(c));
  }
}

void StopStaging::Mark(const std::string& name) {
  if (name.empty()) return;
  // Records carry a name and no reference, so every candidate sharing that name is marked.
  for (Candidate& c : candidates_)
    if (c.seen.name == name) c.actedOn = true;
}

void StopStaging::Observe(const engine::RunLog::Record& r) {
  if (!open_) return;
  // Records before the selection are dropped, since they are not the answer's doing. The flag
  // holds until the next Open.
  if (r.kind == "select") selected_ = true;
  if (!selected_) return;
  // Powers aimed at the hero or at an "Inmunity" object mark nothing, as they have no target among
  // the enemies, hostages or props.
  if (r.kind == "power" && r.Str("characterTag") != contract::tag::Player &&
      r.Str("characterTag") != contract::tag::Inmunity)
    Mark(r.Str("character"));
  else if (r.kind == "death" && r.Str("tag") == contract::tag::Enemy) Mark(r.Str("object"));
  else if (r.kind == "hostage" && r.Str("state") == "freed") Mark(r.Str("object"));
  else if (r.kind == "explode" || r.kind == "fall" || r.kind == "loose" || r.kind == "drop") Mark(r.Str("object"));
}

void StopStaging::Close() {
  // A second call does nothing, so closing both at the next stop and at the level's end is
  // harmless.
  if (!open_) return;
  open_ = false;
  // Catches props that were pushed without any record naming them: a shift of 1.2 units counts,
  // one of 0.8 does not. It reads current positions, so the objects must still exist; an empty
  // reference is skipped and relies on the records alone.
  for (Candidate& c : candidates_)
    if (c.prop && c.object && glm::length(c.object->transform().position() - c.position) > kMoved) c.actedOn = true;
}

// Returns copies in the order the world listed the objects at Open.
std::vector<Staged> StopStaging::ActedOn() const {
  std::vector<Staged> out;
  for (const Candidate& c : candidates_)
    if (c.actedOn) out.push_back(c.seen);
  return out;
}

}  // namespace staging
