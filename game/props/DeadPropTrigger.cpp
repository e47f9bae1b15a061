/*
 * Lets go of another object's rigid body when something tagged Power touches this one. Both
 * contact callbacks filter by tag and share Drop, which asks the level director for permission at
 * the moment of contact; a touch made before the option is chosen is not remembered.
 */
#include "game/props/DeadPropTrigger.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"

using namespace engine;

void DeadPropTrigger::Describe(TypeBuilder<DeadPropTrigger>& t) {
  t.Field("deadProp", &DeadPropTrigger::deadProp)
      .Doc("the prop dropped (it carries a rigid body) when a power touches this trigger after a propAttack option")
      .Required();
}

void DeadPropTrigger::Drop() {
  if (!Links().DirectorAlive() || !Links().director.flag(LevelFlag::propAttack)) return;
  if (!deadProp) return;
  Rigidbody* body = deadProp->GetComponent<Rigidbody>();
  if (!body) return;
  // Must be read before the switch below: afterwards each drop would look like a repeat and go
  // unlogged.
  if (body->isKinematic())
    world().runLog().Add("drop", {{"object", deadProp->name()}, {"trigger", gameObject().name()}});
  body->SetUseGravity(true);
  body->SetIsKinematic(false);
}

void DeadPropTrigger::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(contract::tag::Power)) Drop();
}

void DeadPropTrigger::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(contract::tag::Power)) Drop();
}
