/*
 * Animates a scene prop and makes it react to powers by exploding or by being knocked away. Update
 * waits for the director's start flag, then starts the pulse once and, if there is a fuse, the
 * routine that leads to Explode. Contacts tagged Power reach Explode or a push through Hit. An
 * explosion deals with the characters and props around it and ends by destroying its own object.
 */
#include "game/props/PropController.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/characters/InocentController.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr Vec3 kPulseBig{115, 115, 115};
constexpr Vec3 kPulseRest{100, 100, 100};
constexpr float kPulseHalf = 1.0f;
constexpr Vec3 kKnock{5, 0, 0};
constexpr std::string_view kCause = "Explosion";  // what the run log says killed them

powers::Explosion Blast(Vec3 centre) {
  return {PropController::kForce, centre, PropController::kRadius, PropController::kUpwards};
}
}  // namespace

void PropController::Describe(TypeBuilder<PropController>& t) {
  t.Field("explosive", &PropController::explosive)
      .Doc("explodes when a power touches it, killing the hero (unless in hulk form) and nearby hostages")
      .Field("explosionFX", &PropController::explosionFX)
      .Doc("template of the explosion effect; the copy removes itself")
      .Field("seconds", &PropController::seconds)
      .Doc("a fuse: game seconds from the level's start to the explosion; 0 or less: no fuse")
      .Field("once", &PropController::once)
      .Doc("the start-of-level actions have run; kept by the game while it plays; content leaves it false");
}

void PropController::Update() {
  // The director is tested first because the flag is read through it; `once` then keeps later
  // frames from restarting the pulse or lighting a second fuse.
  if (!Links().DirectorAlive() || !Links().director.flag(LevelFlag::startGame) || once) return;
  once = true;
  Animation();
  if (explosive && seconds > 0) StartRoutine(StartExplosion());
}

void PropController::Animation() {
  Tweens& tweens = Tweens::Of(world());
  SceneObject& self = gameObject();
  tweens.Cancel(self);
  // The callbacks run seconds later, when the prop may be gone, so they hold a Ref and test it
  // instead of using `this`. Growing takes 1 s and shrinking 1 s, then Animation starts over: a 2
  // s cycle.
  Ref<PropController> me(this);
  tweens.Scale(self, kPulseBig, kPulseHalf).SetEase(Ease::InOutSine).OnComplete([me] {
    if (!me) return;
    Tweens::Of(me->world()).Scale(me->gameObject(), kPulseRest, kPulseHalf).SetEase(Ease::InOutSine).OnComplete([me] {
      if (me) me->Animation();
    });
  });
}

Routine PropController::StartExplosion() {
  co_await WaitSeconds(seconds);
  Explode();
}

void PropController::Hit() {
  if (explosive) {
    Explode();
    return;
  }
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  if (!body) return;
  // A kinematic body ignores forces, so it is freed before the push. The impulse is divided by
  // mass: 5 on a body of mass 2 adds 2.5 units per second along x.
  body->SetIsKinematic(false);
  body->AddForce(kKnock, ForceMode::Impulse);
}

void PropController::OnCollisionEnter(const Collision& collision) {
  if (collision.collider && collision.collider->gameObject().CompareTag(contract::tag::Power)) Hit();
}

void PropController::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(contract::tag::Power)) Hit();
}

void PropController::Explode() {
  // Cancels a fuse still burning when a power sets the prop off early.
  StopAllRoutines();
  SceneObject& self = gameObject();
  const Vec3 centre = transform().position();
  if (explosionFX) world().Instantiate(*explosionFX, centre, Quat{1, 0, 0, 0});
  // The deaths it causes follow this record in the same frame.
  world().runLog().Add("explode", {{"object", self.name()}});
  Links().Shake(Impact::explosion);
  for (Collider* c : PhysicsWorld::Of(world()).OverlapSphere(centre, kRadius)) {
    SceneObject& hit = c->gameObject();
    if (hit.CompareTag(contract::tag::Player) || hit.CompareTag(contract::tag::Inocent)) {
      if (!Links().KillHeroOn(hit, kCause))
        if (auto* hostage = hit.GetComponent<InocentController>()) hostage->DeadBy(kCause);
      powers::BlastBodies(hit, Blast(centre));
    }
    // Props caught in the blast are only thrown: an explosive one is not set off from here.
    if (hit.CompareTag(contract::tag::Props)) {
      // A prop without a body of its own has nothing to throw; the blast goes on.
      Rigidbody* body = c->attachedRigidbody();
      if (!body) body = hit.GetComponent<Rigidbody>();
      if (!body) continue;
      body->SetIsKinematic(false);
      powers::BlastBody(*body, Blast(centre));
    }
  }
  world().Destroy(self);
}
