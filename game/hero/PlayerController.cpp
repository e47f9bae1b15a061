#include "game/hero/PlayerController.h"

#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Eventos.h"
#include "game/core/Int32.h"
#include "game/core/LevelLinks.h"
#include "game/core/Ragdoll.h"
#include "game/core/SceneContract.h"

using namespace engine;

Ref<PlayerController> PlayerController::i;

namespace {
// The director, the characters and the props reach the hero only through these entries; each reads the singleton
// afresh.
void LinkHeroToDirector() {
  HeroLink& link = Links().hero;
  link.exists = [] { return static_cast<bool>(PlayerController::i); };
  link.dead = [] { return PlayerController::i && PlayerController::i->dead; };
  link.passStop = [] {
    if (PlayerController* hero = PlayerController::i.get()) {
      hero->timeStop = false;
      hero->idPath = WrapAdd(hero->idPath, 1);
    }
  };
  link.animChanger = [](Ref<Eventos> record) {
    PlayerController* hero = PlayerController::i.get();
    return hero ? hero->AnimChanger(std::move(record)) : Routine{};
  };
  link.deadBy = [](SceneObject& o, std::string_view cause) {
    PlayerController* hero = o.GetComponent<PlayerController>();
    if (!hero) return false;
    hero->DeadBy(cause);
    return true;
  };
}

constexpr float kTriggerDistance = 3.0f;  // strict: at exactly 3 nothing happens
constexpr float kReachDistance = 0.5f;    // inclusive
constexpr float kTurnRate = 10.0f;
constexpr float kHulkAttackSpeed = 12.0f;
constexpr float kProbeLength = 10.0f;
constexpr int kDanceCount = 7;
}  // namespace

void PlayerController::Describe(TypeBuilder<PlayerController>& t) {
  t.Field("headBomb", &PlayerController::headBomb)
      .Field("head", &PlayerController::head)
      .Field("body", &PlayerController::body)
      .Field("grap", &PlayerController::grap)
      .Field("punch", &PlayerController::punch)
      .Field("aim", &PlayerController::aim)
      .Field("superPunch", &PlayerController::superPunch)
      .Field("laser", &PlayerController::laser)
      .Field("hammer", &PlayerController::hammer)
      .Field("shield", &PlayerController::shield)
      .Field("leftPunch", &PlayerController::leftPunch)
      .Field("rightPunch", &PlayerController::rightPunch)
      .Field("headHulk", &PlayerController::headHulk)
      .Field("enemies", &PlayerController::enemies)
      .Field("vcam", &PlayerController::vcam)
      .Field("skins", &PlayerController::skins)
      .Field("dead", &PlayerController::dead)
      .Field("timeStop", &PlayerController::timeStop)
      .Field("canRun", &PlayerController::canRun)
      .Field("idPath", &PlayerController::idPath)
      .Field("idGrap", &PlayerController::idGrap)
      .Field("path", &PlayerController::path)
      .Required()
      .Field("speed", &PlayerController::speed)
      .Range(0.5, 20)  // slower never gets anywhere, faster circles past the waypoints
      .Field("enemyDeleted", &PlayerController::enemyDeleted)
      .Field("hero", &PlayerController::hero)
      .Field("hulk", &PlayerController::hulk)
      .Field("hulkFX", &PlayerController::hulkFX)
      .Field("grapPoints", &PlayerController::grapPoints)
      .Field("line", &PlayerController::line)
      .Field("anim", &PlayerController::anim)
      .Field("ragdoll", &PlayerController::ragdoll)
      .Field("gp", &PlayerController::gp)
      .Field("grapTime", &PlayerController::grapTime)
      .Field("win", &PlayerController::win)
      .Field("grappling", &PlayerController::grappling)
      .Field("hulkMode", &PlayerController::hulkMode)
      .Field("h_attack", &PlayerController::h_attack);
  t.Op(std::string(contract::message::Dead), &PlayerController::Dead)
      .Op(std::string(contract::op::ChangueSkin), &PlayerController::ChangueSkin)
      .Op(std::string(contract::op::StopGame), &PlayerController::StopGameByName)
      .Op(std::string(contract::op::InstantiateWing), &PlayerController::InstantiateWing)
      .Op(std::string(contract::op::DestroylstInocents), &PlayerController::DestroylstInocents);
  // Running, jumping, landing and dancing on the normal model; running and stomping as the hulk.
  t.Plays([](const PlayerController& self, PlayedStates& out) {
    namespace st = contract::state;
    const SceneObject* normal = self.hero.get();
    for (auto s : {st::Run, st::Jump, st::Land, st::Land2}) out.Add(s, normal);
    for (auto s : st::Dance) out.Add(s, normal);
    if (const SceneObject* hulk = self.hulk.get()) {
      out.Add(st::HulkRun, hulk);
      out.Add(st::HulkAttacking, hulk);
    }
  });
}

void PlayerController::Start() {
  if (!i) {
    i = Ref<PlayerController>(this);
    LinkHeroToDirector();
  }
  ragdoll = GatherRagdoll(gameObject(), gameObject());
  RagdollActive(false);
  anim = Ref<Animator>(gameObject().GetComponentInChildren<Animator>());
}

// ---------------------------------------------------------------- late step

void PlayerController::LateUpdate() {
  const LevelLinks& links = Links();
  if (!links.DirectorAlive() || !links.director.flag(LevelFlag::startGame) || dead ||
      links.director.flag(LevelFlag::stopGame))
    return;
  const float dt = world().time().deltaTime;
  if (grapTime && !Traverse(dt)) return;
  if (!canRun) return;
  if (!anim) return;
  if (!StateTagged(contract::stateTag::Wait) && idPath < static_cast<int>(path.size())) {
    FollowPath(dt);
    return;
  }
  EndOfPath();
}

bool PlayerController::Traverse(float dt) {
  if (idGrap < 0 || idGrap >= static_cast<int>(grapPoints.size()) || !grapPoints[idGrap]) return false;
  Transform& self = transform();
  const Vec3 p = grapPoints[idGrap]->transform().position();
  const float d = Distance(p, self.position());
  const bool last = idGrap == static_cast<int>(grapPoints.size()) - 1;
  if (d > kReachDistance) {
    const Vec3 dir = glm::normalize(p - self.position());
    // The hook and its rope go 2 s after the throw; a longer route goes on without them.
    if (last) {
      if (grappling && line && gp) line->SetPosition(0, gp->transform().position());
      if (!anim) return false;
      if (!StateTagged(contract::stateTag::Wait))
        Request(world().random().Range(0, 2) == 0 ? contract::state::Land : contract::state::Land2);
      self.SetRotation(Slerp(self.rotation(), Quat{1, 0, 0, 0}, dt * speed));
      self.Translate(dir * dt * speed * 2.0f);
    } else {
      if (grappling && line && gp && rightPunch) {
        line->SetPosition(0, rightPunch->position());
        line->SetPosition(1, gp->transform().position());
      }
      self.SetRotation(Slerp(self.rotation(), LookRotation(dir), dt * speed));
      self.Translate(kForward * dt * speed * 2.0f);
    }
    return true;
  }
  idGrap += 1;
  if (idGrap >= static_cast<int>(grapPoints.size())) {
    grapTime = false;
    canRun = true;
  }
  return true;
}

void PlayerController::FollowPath(float dt) {
  // An authored index before the path's start is outside it: the step stops there.
  Transform* w = idPath >= 0 ? path[static_cast<size_t>(idPath)].get() : nullptr;
  if (!w) return;
  Transform& self = transform();
  const SceneObject& wp = w->gameObject();
  const Vec3 offset = w->position() - self.position();
  const float d = glm::length(offset);
  if (wp.CompareTag(contract::tag::TimeStop)) {
    if (d < kTriggerDistance && !timeStop) {
      timeStop = true;
      if (!Links().DirectorAlive()) return;
      Links().director.activeTimeStop();
    }
  } else if (wp.CompareTag(contract::tag::Jump) && d < kTriggerDistance) {
    Request(contract::state::Jump);
  }
  if (d > kReachDistance) {
    if (!StateTagged(contract::stateTag::Jump)) {
      if (hulkMode) {
        if (!StateTagged(contract::stateTag::Hulk) && !StateTagged(contract::stateTag::HulkAttack))
          Request(contract::state::HulkRun);
      } else {
        Request(contract::state::Run);
      }
    }
    if (StateTagged(contract::stateTag::HulkAttack) && !h_attack) speed = kHulkAttackSpeed;
    const Vec3 dir = offset / d;
    self.SetRotation(Slerp(self.rotation(), LookRotation(dir), dt * kTurnRate));
    self.Translate(kForward * dt * speed);
  } else if (wp.CompareTag(contract::tag::Path)) {
    idPath = WrapAdd(idPath, 1);
  }
}

void PlayerController::EndOfPath() {
  if (win || idPath < static_cast<int>(path.size())) return;
  win = true;
  if (!Links().DirectorAlive()) return;
  Links().director.win();
  Request(contract::state::Dance[world().random().Range(0, kDanceCount)]);
}

// ---------------------------------------------------------------- hulk probe, ragdoll, death

void PlayerController::Update() {
  if (!hulkMode || !headHulk) return;
  auto hit = PhysicsWorld::Of(world()).Raycast(headHulk->position(), kForward, kProbeLength);
  if (!hit || !hit->collider) return;
  const SceneObject& other = hit->gameObject();
  if ((other.CompareTag(contract::tag::Wall) || other.CompareTag(contract::tag::Enemy)) && anim)
    anim->SetTrigger(std::string(contract::trigger::Punch));
}

void PlayerController::RagdollActive(bool active) {
  for (const Ref<Collider>& c : ragdoll) {
    if (!c) return;
    if (c->gameObject().CompareTag(contract::tag::Player)) continue;
    c->SetEnabled(active);
    Rigidbody* body = c->gameObject().GetComponent<Rigidbody>();
    if (!body) return;
    body->SetUseGravity(active);
  }
}

void PlayerController::Dead() { DeadBy(contract::message::Dead); }

void PlayerController::DeadBy(std::string_view cause) {
  const bool first = !dead;
  if (first)
    world().runLog().Add("death", {{"object", gameObject().name()}, {"tag", gameObject().tag()}, {"cause", cause}});
  dead = true;
  if (!Links().DirectorAlive()) return;
  Links().director.stopGame();
  world().time().timeScale = 1.0f;
  if (first) Links().Hit(gameObject(), cause);
  if (!anim) return;
  anim->SetEnabled(false);
  RagdollActive(true);
  StartRoutine(Unfollow());
}

bool PlayerController::Touches(const SceneObject* other) {
  return other && (other->CompareTag(contract::tag::Bullet) || other->CompareTag(contract::tag::DeadProp));
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
  const SceneObject& self = gameObject();
  if (self.CompareTag(contract::tag::Power) || self.CompareTag(contract::tag::Inmunity)) return;
  if (Touches(collision.gameObject.get())) DeadBy(collision.gameObject->tag());
}

void PlayerController::OnTriggerEnter(Collider& other) {
  const SceneObject& self = gameObject();
  if (self.CompareTag(contract::tag::Power) || self.CompareTag(contract::tag::Inmunity)) return;
  if (Touches(&other.gameObject())) DeadBy(other.gameObject().tag());
}

// ---------------------------------------------------------------- animation helpers

bool PlayerController::StateTagged(std::string_view tag) const { return anim && anim->IsTag(tag); }

void PlayerController::Request(std::string_view state) {
  if (anim) anim->Play(std::string(state));
}
