/*
 * Runs the hero along his waypoints, carries him through grapple points, and handles his death and
 * the end of the level. LateUpdate is the main step: it checks the director's flags, moves a
 * traversal on if one is under way, then follows the path or finishes it. Stops and the win are
 * reported to the director through Links(), and the director and others reach back through the
 * HeroLink entries filled in Start. The flags canRun, timeStop and grapTime and the index idPath
 * tie this step to the option routines, which stop the run and later release it.
 */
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

// Set by the first hero to start while it is empty. The link entries test it on each call.
Ref<PlayerController> PlayerController::i;

namespace {
// The director, the characters and the props reach the hero only through these entries; each reads the singleton
// afresh.
void LinkHeroToDirector() {
  // The lambdas capture nothing, so they fit plain function pointers and keep no hero of their
  // own. They can stay in the table after this hero is gone.
  HeroLink& link = Links().hero;
  link.exists = [] { return static_cast<bool>(PlayerController::i); };
  link.dead = [] { return PlayerController::i && PlayerController::i->dead; };
  // FollowPath steps only past waypoints tagged Path, so a stop is left behind here. Flag and
  // index change together: clearing timeStop alone would let the same waypoint open its stop
  // again.
  link.passStop = [] {
    if (PlayerController* hero = PlayerController::i.get()) {
      hero->timeStop = false;
      hero->idPath = WrapAdd(hero->idPath, 1);
    }
  };
  // Without a hero the caller gets an empty Routine.
  link.animChanger = [](Ref<Eventos> record) {
    PlayerController* hero = PlayerController::i.get();
    return hero ? hero->AnimChanger(std::move(record)) : Routine{};
  };
  // Looks on the object it was given, not at the singleton, so it can tell a hit on the hero from
  // a hit on anything else. It answers true even if he was already dead.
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
      .Doc("template of the head bomb power")
      .Field("head", &PlayerController::head)
      .Doc("the hero's head model, given the skin")
      .Field("body", &PlayerController::body)
      .Doc("the hero's body model, given the skin")
      .Field("grap", &PlayerController::grap)
      .Doc("template of the rope arm's hook")
      .Field("punch", &PlayerController::punch)
      .Doc("template of the rocket punch")
      .Field("aim", &PlayerController::aim)
      .Doc("template of the aim marker shown on a power's target")
      .Field("superPunch", &PlayerController::superPunch)
      .Doc("template of the super punch")
      .Field("laser", &PlayerController::laser)
      .Doc("template of the laser beam")
      .Field("hammer", &PlayerController::hammer)
      .Doc("template of the thrown hammer")
      .Field("shield", &PlayerController::shield)
      .Doc("template of the thrown shield")
      .Field("leftPunch", &PlayerController::leftPunch)
      .Doc("the left fist: where left-hand powers start")
      .Field("rightPunch", &PlayerController::rightPunch)
      .Doc("the right fist: where right-hand powers start")
      .Field("headHulk", &PlayerController::headHulk)
      .Doc("origin of the hulk punch's probe")
      .Field("enemies", &PlayerController::enemies)
      .Doc("the targets of the hero's powers, in the order they are used up (front first)")
      .Example("[\"#guard/Head\", \"#thug/Head\"]")
      .Field("vcam", &PlayerController::vcam)
      .Doc("the camera rig that follows the hero")
      .Field("skins", &PlayerController::skins)
      .Doc("materials the skin operations put on head and body, by index")
      .Field("dead", &PlayerController::dead)
      .Doc("the hero has fallen; kept by the game while it plays; content leaves it false")
      .Field("timeStop", &PlayerController::timeStop)
      .Doc("from a stop's trigger until its option is picked; kept by the game while it plays; content leaves it false")
      .Field("canRun", &PlayerController::canRun)
      .Doc("the hero runs along the path; cleared while an option plays")
      .Field("idPath", &PlayerController::idPath)
      .Doc("index of the waypoint of path being approached; start at 0")
      .Field("idGrap", &PlayerController::idGrap)
      .Doc("index of the traversal point being approached; start at 0")
      .Field("path", &PlayerController::path)
      .Doc("the waypoints the hero runs through in order: Path, TimeStop and Jump tagged objects")
      .Example("[\"#wp1\", \"#stop1\", \"#wp2\", \"#end\"]")
      .Required()
      .Field("speed", &PlayerController::speed)
      .Doc("the hero's running speed, units per second")
      .Example("6")
      .Range(0.5, 20)  // slower never gets anywhere, faster circles past the waypoints
      .Field("enemyDeleted", &PlayerController::enemyDeleted)
      .Doc("targets the head bomb takes off the front of enemies")
      .Field("hero", &PlayerController::hero)
      .Doc("the hero's model object")
      .Field("hulk", &PlayerController::hulk)
      .Doc("the hulk-form model")
      .Field("hulkFX", &PlayerController::hulkFX)
      .Doc("template of the effect of the change to hulk form")
      .Field("grapPoints", &PlayerController::grapPoints)
      .Doc("the points the rope arm or the wings carry the hero through, in order")
      .Field("line", &PlayerController::line)
      .Doc("the line drawn as the rope during a traversal")
      .Field("anim", &PlayerController::anim)
      .Doc("the animator of the active model")
      .Field("ragdoll", &PlayerController::ragdoll)
      .Doc("the colliders of his limbs, made physical when he falls")
      .Field("gp", &PlayerController::gp)
      .Doc("the current grapple hook; kept by the game while it plays; content leaves it null")
      .Field("grapTime", &PlayerController::grapTime)
      .Doc("a traversal is under way; kept by the game while it plays; content leaves it false")
      .Field("win", &PlayerController::win)
      .Doc("the level is won; kept by the game while it plays; content leaves it false")
      .Field("grappling", &PlayerController::grappling)
      .Doc(
          "the traversal uses the rope rather than the wings; kept by the game while it plays; content leaves it false")
      .Field("hulkMode", &PlayerController::hulkMode)
      .Doc("the hero is in hulk form; kept by the game while it plays; content leaves it false")
      .Field("h_attack", &PlayerController::h_attack)
      .Doc("a hulk stomp has happened; kept by the game while it plays; content leaves it false");
  // These names are how level data and messages reach the methods, so they come from the shared
  // contract. Changing a string there breaks the data that still uses the old one.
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
    // The hulk states are listed only when a hulk model is set.
    if (const SceneObject* hulk = self.hulk.get()) {
      out.Add(st::HulkRun, hulk);
      out.Add(st::HulkAttacking, hulk);
    }
  });
}

void PlayerController::Start() {
  if (!i) {
    // Only the first hero registers and fills the links; a second one still prepares its own
    // ragdoll and animator below.
    i = Ref<PlayerController>(this);
    LinkHeroToDirector();
  }
  // The hero's object serves as both model and root, so his own colliders are in the list too.
  ragdoll = GatherRagdoll(gameObject(), gameObject());
  // The limbs stay switched off until DeadBy turns them on.
  RagdollActive(false);
  anim = Ref<Animator>(gameObject().GetComponentInChildren<Animator>());
}

// ---------------------------------------------------------------- late step

void PlayerController::LateUpdate() {
  const LevelLinks& links = Links();
  // DirectorAlive must be asked first, as flag is an empty pointer until a director has filled its
  // link.
  if (!links.DirectorAlive() || !links.director.flag(LevelFlag::startGame) || dead ||
      links.director.flag(LevelFlag::stopGame))
    return;
  const float dt = world().time().deltaTime;
  // A false answer ends the step. After a true one the path is followed too if canRun is set,
  // which happens in the very frame the last grapple point is reached.
  if (grapTime && !Traverse(dt)) return;
  if (!canRun) return;
  if (!anim) return;
  // A state tagged wait holds the hero in place. He then falls through to EndOfPath, which does
  // nothing while waypoints remain.
  if (!StateTagged(contract::stateTag::Wait) && idPath < static_cast<int>(path.size())) {
    FollowPath(dt);
    return;
  }
  EndOfPath();
}

// Moves the hero one frame toward the current grapple point at twice his speed: at speed 6 and a
// frame of 0.02 s that is 0.24 units. Returns false when there is no point to go to, or when the
// last leg has no animator.
bool PlayerController::Traverse(float dt) {
  if (idGrap < 0 || idGrap >= static_cast<int>(grapPoints.size()) || !grapPoints[idGrap]) return false;
  Transform& self = transform();
  const Vec3 p = grapPoints[idGrap]->transform().position();
  const float d = Distance(p, self.position());
  const bool last = idGrap == static_cast<int>(grapPoints.size()) - 1;
  if (d > kReachDistance) {
    // The distance is above 0.5 here, so the vector being normalized is never zero.
    const Vec3 dir = glm::normalize(p - self.position());
    // The hook and its rope go 2 s after the throw; a longer route goes on without them.
    if (last) {
      if (grappling && line && gp) line->SetPosition(0, gp->transform().position());
      if (!anim) return false;
      if (!StateTagged(contract::stateTag::Wait))
        Request(world().random().Range(0, 2) == 0 ? contract::state::Land : contract::state::Land2);
      // On the last leg he turns back to the identity rotation, where the earlier legs turn him
      // toward the point.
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
  // With three points, reaching index 2 makes this 3, which ends the traversal and lets him run
  // again.
  idGrap += 1;
  if (idGrap >= static_cast<int>(grapPoints.size())) {
    grapTime = false;
    canRun = true;
  }
  return true;
}

// Handles one frame of the approach to path[idPath]. LateUpdate has already checked the upper
// bound of the index.
void PlayerController::FollowPath(float dt) {
  // An authored index before the path's start is outside it: the step stops there.
  Transform* w = idPath >= 0 ? path[static_cast<size_t>(idPath)].get() : nullptr;
  // An empty entry in the path holds the hero there, since nothing below moves the index on.
  if (!w) return;
  Transform& self = transform();
  const SceneObject& wp = w->gameObject();
  const Vec3 offset = w->position() - self.position();
  const float d = glm::length(offset);
  if (wp.CompareTag(contract::tag::TimeStop)) {
    // Opens the stop from less than 3 units away. timeStop is set before the director is called,
    // so later frames near the same waypoint do not open it again. The hero keeps approaching
    // while canRun holds, until he is within 0.5.
    if (d < kTriggerDistance && !timeStop) {
      timeStop = true;
      if (!Links().DirectorAlive()) return;
      Links().director.activeTimeStop();
    }
  } else if (wp.CompareTag(contract::tag::Jump) && d < kTriggerDistance) {
    Request(contract::state::Jump);
  }
  if (d > kReachDistance) {
    // A jump in progress is left alone; asking for the run state here would cut it short.
    if (!StateTagged(contract::stateTag::Jump)) {
      if (hulkMode) {
        // The hulk's run and attack states are likewise not interrupted by a new run request.
        if (!StateTagged(contract::stateTag::Hulk) && !StateTagged(contract::stateTag::HulkAttack))
          Request(contract::state::HulkRun);
      } else {
        Request(contract::state::Run);
      }
    }
    // This overwrites the speed field itself and not a local copy, so 12 stays in force on later
    // frames and also drives Traverse.
    if (StateTagged(contract::stateTag::HulkAttack) && !h_attack) speed = kHulkAttackSpeed;
    // Dividing by d is fine here because it is above 0.5.
    const Vec3 dir = offset / d;
    // The share of the remaining turn made each frame is dt times 10, so 0.2 for a frame of 0.02
    // s. At speed 6 the hero moves 0.12 units in that frame.
    self.SetRotation(Slerp(self.rotation(), LookRotation(dir), dt * kTurnRate));
    self.Translate(kForward * dt * speed);
  } else if (wp.CompareTag(contract::tag::Path)) {
    // Only Path waypoints are passed by arriving. At a TimeStop or Jump waypoint the index stays
    // until other code moves it.
    idPath = WrapAdd(idPath, 1);
  }
}

void PlayerController::EndOfPath() {
  // Needed because LateUpdate also comes here during a wait state, when the path may not be
  // finished.
  if (win || idPath < static_cast<int>(path.size())) return;
  // Set before the director is called, so the win is reported once.
  win = true;
  if (!Links().DirectorAlive()) return;
  Links().director.win();
  // The random number indexes the array directly, so kDanceCount must match the number of dance
  // states, now 7.
  Request(contract::state::Dance[world().random().Range(0, kDanceCount)]);
}

// ---------------------------------------------------------------- hulk probe, ragdoll, death

void PlayerController::Update() {
  // The probe runs only in hulk form and only when its origin is assigned.
  if (!hulkMode || !headHulk) return;
  // The ray goes along the fixed kForward axis; the hero's own rotation is not applied to it.
  auto hit = PhysicsWorld::Of(world()).Raycast(headHulk->position(), kForward, kProbeLength);
  if (!hit || !hit->collider) return;
  const SceneObject& other = hit->gameObject();
  if ((other.CompareTag(contract::tag::Wall) || other.CompareTag(contract::tag::Enemy)) && anim)
    anim->SetTrigger(std::string(contract::trigger::Punch));
}

// Works like SwitchRagdoll but picks pieces by tag and not by parent: whatever carries the Player
// tag is skipped. A missing piece ends the walk, and so does one without a body, after its
// collider has been switched.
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

// The form of death that can be called by name, with the message itself as the cause.
void PlayerController::Dead() { DeadBy(contract::message::Dead); }

// May be called again on a dead hero: the log entry and the hit are made only the first time,
// while the rest is repeated. The log is written before the director is checked, so a death is
// recorded even without one.
void PlayerController::DeadBy(std::string_view cause) {
  const bool first = !dead;
  if (first)
    world().runLog().Add("death", {{"object", gameObject().name()}, {"tag", gameObject().tag()}, {"cause", cause}});
  dead = true;
  if (!Links().DirectorAlive()) return;
  Links().director.stopGame();
  // Undoes any time scale in force at the moment of death. It has to come before the hit, or it
  // would overwrite a scale the director sets in response.
  world().time().timeScale = 1.0f;
  if (first) Links().Hit(gameObject(), cause);
  if (!anim) return;
  // The animator goes off before the limbs turn physical, so that it does not keep posing them as
  // they fall.
  anim->SetEnabled(false);
  RagdollActive(true);
  // The camera follows the falling body for another second before it lets go.
  StartRoutine(Unfollow());
}

bool PlayerController::Touches(const SceneObject* other) {
  return other && (other->CompareTag(contract::tag::Bullet) || other->CompareTag(contract::tag::DeadProp));
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
  const SceneObject& self = gameObject();
  // In hulk form, or during the seconds after the shield power, the tag alone shields him from
  // contact deaths.
  if (self.CompareTag(contract::tag::Power) || self.CompareTag(contract::tag::Inmunity)) return;
  // The other object's tag becomes the cause of death, so the log reads Bullet or DeadProp.
  if (Touches(collision.gameObject.get())) DeadBy(collision.gameObject->tag());
}

// Same rule as for collisions, so trigger colliders kill as solid ones do.
void PlayerController::OnTriggerEnter(Collider& other) {
  const SceneObject& self = gameObject();
  if (self.CompareTag(contract::tag::Power) || self.CompareTag(contract::tag::Inmunity)) return;
  if (Touches(&other.gameObject())) DeadBy(other.gameObject().tag());
}

// ---------------------------------------------------------------- animation helpers

bool PlayerController::StateTagged(std::string_view tag) const { return anim && anim->IsTag(tag); }

// FollowPath calls this on many frames in a row with the same state. Without an animator the
// request is dropped.
void PlayerController::Request(std::string_view state) {
  if (anim) anim->Play(std::string(state));
}
