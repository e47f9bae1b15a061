/*
 * Launch supplies the target, then Update counts `seconds` down and uses it to choose between
 * climbing and diving. A contact with anything but the hero gives the haptic pulse and camera
 * shake, blasts the surroundings and ends the fist with its effect. InstantiateCollisions is also
 * registered as an operation; called that way it blasts without ending the fist.
 */
#include "game/powers/SuperPunchController.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Haptics.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr float kSpeed = 20.0f;
// An absolute local scale, so it means seven times larger only for a fist that starts at scale 1.
constexpr float kDiveScale = 7.0f;
constexpr float kUpwardsModifier = 20.0f;
constexpr float kBlastLifetime = 4.0f;
}  // namespace

void SuperPunchController::Describe(TypeBuilder<SuperPunchController>& t) {
  t.Field("target", &SuperPunchController::target)
      .Doc("what it dives at; set by the hero")
      .Field("radius", &SuperPunchController::radius)
      .Doc("blast radius, units")
      .Field("power", &SuperPunchController::power)
      .Doc("explosion force per body caught")
      .Field("seconds", &SuperPunchController::seconds)
      .Doc("seconds it climbs before it dives")
      .Field("explotionFX", &SuperPunchController::explotionFX)
      .Doc("template of the explosion effect");
  t.Op("InstantiateCollisions", &SuperPunchController::InstantiateCollisions);
}

bool SuperPunchController::Launch(SceneObject& punch, Transform* target, Transform&) {
  if (auto* fist = punch.GetComponent<SuperPunchController>()) fist->target = Ref<Transform>(target);
  return true;
}

void SuperPunchController::Update() {
  Transform& self = transform();
  // The time is taken off before the test, and exactly zero already dives. With 0.5 s left and
  // frames of 0.25 s, the first frame climbs and the second dives.
  seconds -= world().time().deltaTime;
  if (seconds > 0) {
    self.SetRotation(LookRotation(kUp));
  } else {
    // Set again on each diving frame, which is harmless because the scale is assigned and not
    // multiplied.
    self.SetLocalScale(Vec3(kDiveScale));
    // Without a target the fist keeps its last facing but no longer flies.
    if (!target) return;
    // Aimed afresh each frame with no turn limit, so the dive follows a moving target exactly.
    self.SetRotation(LookRotation(target->position() - self.position()));
  }
  // Runs after the rotation is set, so the fist moves along this frame's facing, at 20 units per
  // second in both phases.
  self.Translate(kForward * world().time().deltaTime * kSpeed);
}

void SuperPunchController::OnCollisionEnter(const Collision& collision) {
  // A contact that carries no object is not taken for the hero and still sets off the blast.
  if (collision.gameObject && collision.gameObject->CompareTag(contract::tag::Player)) return;
  PlayHaptic(world(), HapticPulse::Heavy);
  Links().Shake(Impact::superPunch);
  // The blast is centred on the fist's own position, so it comes before the call that ends the
  // fist.
  InstantiateCollisions();
  powers::EndWithEffect(gameObject(), explotionFX, kBlastLifetime);
}

void SuperPunchController::InstantiateCollisions() {
  const Vec3 centre = transform().position();
  for (Collider* c : PhysicsWorld::Of(world()).OverlapSphere(centre, radius)) {
    const Ref<Collider> alive(c);
    if (!alive) continue;  // removed by an earlier receiver of "Dead"
    SceneObject& o = c->gameObject();
    // The loop works per collider, so an object with two colliders in the sphere is handled twice
    // if it survives the first.
    if (o.CompareTag(contract::tag::Enemy) || o.CompareTag(contract::tag::Inocent))
      powers::KillAndBlast(o, {power, centre, radius, kUpwardsModifier});
  }
}
