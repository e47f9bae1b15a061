/*
 * Holds a prop's body still until something tagged Power touches it, by collision or by trigger,
 * then hands it over to physics. Both callbacks end in Release, which works on the body that Start
 * looked up. Ground collisions separately spawn a dust copy at the first contact point, whether or
 * not the prop was released.
 */
#include "game/props/ContainerController.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "game/core/SceneContract.h"

using namespace engine;

void ContainerController::Describe(TypeBuilder<ContainerController>& t) {
  t.Field("dust", &ContainerController::dust)
      .Doc("template of the dust effect; each copy lives 4 s")
      .Required()
      .Field("rb", &ContainerController::rb)
      .Doc("its own rigid body");
}

void ContainerController::Start() { rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>()); }

void ContainerController::Release() {
  if (!rb) return;
  // The log entry hangs on the kinematic state, so a second hit on a freed body adds no second
  // entry.
  if (rb->isKinematic()) {
    rb->SetIsKinematic(false);
    world().runLog().Add("fall", {{"object", gameObject().name()}});
  }
  rb->SetUseGravity(true);
}

void ContainerController::OnCollisionEnter(const Collision& collision) {
  const SceneObject* other = collision.gameObject.get();
  if (!other) return;
  if (other->CompareTag(contract::tag::Power)) Release();
  if (other->CompareTag(contract::tag::Ground) && !collision.contacts.empty()) {
    if (!dust) return;
    SceneObject& puff = world().Instantiate(*dust, collision.contacts.front().point, Quat{1, 0, 0, 0});
    world().Destroy(puff, kDustLifetime);
  }
}

void ContainerController::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(contract::tag::Power)) Release();
}
