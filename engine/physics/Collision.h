#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// One point where two colliders touch.
struct ContactPoint {
  Vec3 point;        // on the other collider's surface
  Vec3 normal;       // unit, pointing from the other collider towards this one
  float separation;  // negative when penetrating
};

// What a behaviour learns when its collider starts touching another one.
struct Collision {
  Ref<SceneObject> gameObject;  // the other side's rigid body object, else the other collider's object
  Ref<Collider> collider;       // the other collider
  Ref<Rigidbody> rigidbody;     // the other side's body; empty when it is static
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0, 0, 0};  // other's velocity minus this side's, just before the step
};

}  // namespace engine
