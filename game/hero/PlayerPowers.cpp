// The hero's power spawning: the spawn a row of the power table describes (an effect created at
// a fist and given its target from the level's target queue `enemies`, consumed from the front),
// and the powers whose hero step is their own.
#include <algorithm>
#include <limits>

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/services/Haptics.h"
#include "game/characters/EnemyController.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerTable.h"
#include "game/powers/Blast.h"
#include "game/powers/GrapController.h"

using namespace engine;

namespace {
constexpr Quat kNoRotation{1, 0, 0, 0};
constexpr float kAimLifetime = 1.0f;
constexpr float kHookLifetime = 2.0f;
constexpr float kStompSpeed = 4.0f;
constexpr float kStompStand = 1.0f;
constexpr float kStompReach = 10.0f;
constexpr Vec3 kStompPropPush{20, 0, 0};
constexpr float kStompForce = 30.0f;
constexpr float kStompRadius = 10.0f;
constexpr float kStompUpwards = 30.0f;

// The character a target belongs to: the entry itself or its nearest parent that is one (a
// queued head belongs to its enemy).
const SceneObject* CharacterOf(const SceneObject* target) {
  for (const SceneObject* o = target; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    if (o->CompareTag(contract::tag::Enemy) || o->CompareTag(contract::tag::Inocent) ||
        o->CompareTag(contract::tag::Hulk))
      return o;
  return target;
}

// The run log's line for a spawned power: what was made and what it is aimed at.
void LogPower(World& world, std::string_view power, const SceneObject* made, const SceneObject* target) {
  const SceneObject* character = CharacterOf(target);
  world.runLog().Add("power", {{"power", power},
                               {"object", made ? made->name() : std::string()},
                               {"target", target ? target->name() : std::string()},
                               {"character", character ? character->name() : std::string()},
                               {"characterTag", character ? character->tag() : std::string()}});
}

// The nearest of `objects` to `from`; a later one wins only when strictly nearer.
SceneObject* Nearest(const std::vector<SceneObject*>& objects, Vec3 from) {
  SceneObject* best = nullptr;
  // Starting at infinity lets the first object win. With distances 4, 4 and 3 the third is
  // returned; with 4 and 4, the first. An empty list gives null.
  float bestDistance = std::numeric_limits<float>::infinity();
  for (SceneObject* o : objects) {
    const float d = Distance(o->transform().position(), from);
    if (d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best;
}
}  // namespace

bool PlayerController::LookEnemy() {
  if (enemies.empty()) return false;
  // At most one gone entry is dropped per call. With two gone entries in front, this call drops
  // the first and returns false, and the next call gets past the second.
  if (!enemies.front()) enemies.erase(enemies.begin());
  if (enemies.empty() || !enemies.front()) return false;
  Vec3 flat = enemies.front()->transform().position() - transform().position();
  // Height is ignored so that the hero turns about the vertical axis only and does not tilt
  // towards a high or low target.
  flat.y = 0;
  // A target directly above or below leaves no horizontal direction; normalizing a zero vector
  // would give an invalid rotation, so the facing stays as it was.
  if (glm::length(flat) > 1e-6f) transform().SetRotation(LookRotation(glm::normalize(flat)));
  return true;
}

void PlayerController::SpawnPower(const PowerRow& row) {
  SceneObject* target = nullptr;
  switch (row.aim) {
    case AimRule::FrontOfQueue:
    case AimRule::FirstActive:
      if (!LookEnemy()) return;
      break;
    case AimRule::Void:
      target = world().Find(contract::object::Void);
      if (!target) return;
      break;
    case AimRule::None: break;
  }
  if (row.queue == QueueRule::DropN) {
    const size_t drop = static_cast<size_t>(std::max(enemyDeleted, 0));
    const bool enough = drop <= enemies.size();
    enemies.erase(enemies.begin(), enemies.begin() + static_cast<std::ptrdiff_t>(std::min(drop, enemies.size())));
    if (!enough) return;
  }
  if (row.haptic) PlayHaptic(world(), *row.haptic);
  const Ref<SceneObject>& effect = this->*row.spawns;
  Transform* from = SpawnPointOf(row.at);
  if (!effect || !from) return;
  SceneObject& copy = world().Instantiate(*effect, from->position(), kNoRotation);
  size_t entry = enemies.size();  // the queue entry aimed at, if any
  if (row.aim == AimRule::FrontOfQueue) {
    entry = 0;
  } else if (row.aim == AimRule::FirstActive) {
    const auto it = std::find_if(enemies.begin(), enemies.end(),
                                 [](const Ref<SceneObject>& e) { return e && e->activeInHierarchy(); });
    entry = static_cast<size_t>(it - enemies.begin());
    if (it == enemies.end()) {
      LogPower(world(), row.logName, &copy, nullptr);
      return;
    }
  }
  if (entry < enemies.size()) target = enemies[entry].get();
  // The marker and the effect's own aiming come before the entry is used up: without either
  // the effect flies unaimed and the entry stays queued.
  if (row.marker) {
    const Ref<SceneObject>& marker = this->*row.marker;
    if (!marker) return;
    world().Destroy(world().Instantiate(*marker, std::nullopt, std::nullopt, target), kAimLifetime);
  }
  if (row.launch && !row.launch(copy, target ? &target->transform() : nullptr, *from)) return;
  LogPower(world(), row.logName, &copy, target);
  if (row.queue == QueueRule::ConsumeFront && !enemies.empty()) enemies.erase(enemies.begin());
  else if (row.queue == QueueRule::EraseFound && entry < enemies.size())
    enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(entry));
}

void PlayerController::SpawnPower(std::string_view operation) {
  if (const PowerRow* row = FindPowerRow(operation)) SpawnPower(*row);
}

Transform* PlayerController::SpawnPointOf(SpawnPoint at) const {
  switch (at) {
    case SpawnPoint::LeftFist: return leftPunch.get();
    case SpawnPoint::RightFist: return rightPunch.get();
    case SpawnPoint::None: break;
  }
  return nullptr;
}

void PlayerController::InstantiatePunch() { SpawnPower(contract::op::Punch); }

void PlayerController::InstantiateLaser() { SpawnPower(contract::op::Laser); }

void PlayerController::InstantiateSuperPunch() { SpawnPower(contract::op::SuperPunch); }

void PlayerController::InstantiateShield() { SpawnPower(contract::op::ShieldAttack); }

void PlayerController::InstantiateHammer() { SpawnPower(contract::op::Hammer); }

void PlayerController::HeadAttack() { SpawnPower(contract::op::HeadBomb); }

void PlayerController::InstantiateMindControl() {
  std::vector<SceneObject*> confused;
  for (const Ref<SceneObject>& e : enemies) {
    // A gone entry, or a head without an enemy above it, ends the walk there.
    if (!e) return;
    if (!e->CompareTag(contract::tag::EnemyHead)) continue;
    auto* enemy = e->GetComponentInParent<EnemyController>();
    if (!enemy) return;
    enemy->ConfusedTarget();
    LogPower(world(), "mindcontrol", nullptr, e.get());
    confused.push_back(e.get());
  }
  // Removal waits until the walk is over, because erasing from `enemies` inside the loop would
  // invalidate its iterators.
  std::erase_if(enemies, [&](const Ref<SceneObject>& e) {
    return std::find(confused.begin(), confused.end(), e.get()) != confused.end();
  });
  StartRoutine(EnemyConsused());
}

void PlayerController::InstantiateInmunity() {
  // The collision and trigger handlers ignore hits while this tag is on; InmunityOff puts "Player"
  // back.
  gameObject().SetTag(std::string(contract::tag::Inmunity));
  LogPower(world(), "shield", nullptr, &gameObject());
  StartRoutine(InmunityOff());
}

void PlayerController::InstantiateHulkAttack() {
  // SwitchHulk toggles, so it is called only from the normal form. It has to precede the request
  // below, which plays on whichever animator `anim` then holds.
  if (!hulkMode) SwitchHulk();
  LogPower(world(), "hulkattack", nullptr, nullptr);
  Request(contract::state::HulkAttacking);
}

void PlayerController::InstantiateAttack() {
  h_attack = true;
  speed = kStompSpeed;
  canRun = false;
  StartRoutine(ResumeRun(kStompStand));
  LogPower(world(), "stomp", nullptr, nullptr);
  Links().Shake(Impact::hulkSmash);
  if (!leftPunch) return;
  powers::FellInSphere(world(), leftPunch->position(), kStompReach, kStompPropPush,
                       {kStompForce, transform().position(), kStompRadius, kStompUpwards});
}

bool PlayerController::FindClosePoints() {
  SceneObject* route = Nearest(world().FindAllWithTag(contract::tag::GrapPoint), transform().position());
  // Without a route the points of the last traversal stay, so one still under way goes on.
  if (!route) return false;
  grapPoints.clear();
  // Child order in the scene is the order of flight, since Traverse visits the points by index.
  for (Transform* child : route->transform().children()) grapPoints.emplace_back(&child->gameObject());
  return true;
}

void PlayerController::InstantiateGrap() {
  idGrap = 0;
  grappling = true;
  const std::vector<SceneObject*> anchors = world().FindAllWithTag(contract::tag::PoleaPoint);
  if (!FindClosePoints()) return;
  SceneObject* anchor = Nearest(anchors, transform().position());
  // Without a pulley or a hook template the traversal never starts, as `grapTime` is set only
  // further down.
  if (!anchor || !grap) return;
  SceneObject& hook = world().Instantiate(*grap, transform().position(), kNoRotation);
  gp = Ref<SceneObject>(&hook);
  if (auto* g = hook.GetComponent<GrapController>()) g->destino = Ref<Transform>(&anchor->transform());
  line = Ref<LineRenderer>(hook.GetComponent<LineRenderer>());
  LogPower(world(), "ropearm", &hook, anchor);
  grapTime = true;
  // `gp` and `line` read as empty once the hook is destroyed. Traverse checks both each frame, so
  // a flight longer than 2 s carries on without drawing the rope.
  world().Destroy(hook, kHookLifetime);
}

void PlayerController::InstantiateWing() {
  idGrap = 0;
  // Tells Traverse to leave the rope alone, even if a hook from an earlier throw is still around.
  grappling = false;
  if (!FindClosePoints()) return;
  grapTime = true;
  LogPower(world(), "wings", nullptr, nullptr);
}

void PlayerController::DestroylstInocents() {
  // The walk stops at a gone entry met before any hostage.
  auto it = std::find_if(enemies.begin(), enemies.end(),
                         [](const Ref<SceneObject>& e) { return !e || e->CompareTag(contract::tag::Inocent); });
  // Removes a single hostage: from an enemy, hostage A and hostage B, only A goes. With no
  // hostage, or a gone entry ahead of the first, the queue is unchanged.
  if (it != enemies.end() && *it) enemies.erase(it);
}
