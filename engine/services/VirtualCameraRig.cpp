/*
 * Computes the rig's own place each late update and, if this rig is the driving one, copies it
 * with any shake added onto the main camera. LateUpdate depends on its order: shakes advance, a
 * new animator state may start an offset blend, the blend moves followOffset, and Place uses the
 * result. Awake and OnDestroy maintain a per-world list that lets isDriving skip the scene walk
 * when there is a single rig.
 */
#include "engine/services/VirtualCameraRig.h"

#include <cmath>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Camera.h"

namespace engine {

namespace {
// The rigs of a world that have woken and not yet gone: with one, it drives without a walk
// over every object of the scene each frame.
struct AwakeRigs : Subsystem {
  std::vector<const VirtualCameraRig*> rigs;
  static AwakeRigs& Of(World& world) {
    if (auto* r = world.GetSubsystem<AwakeRigs>()) return *r;
    return world.AddSubsystem<AwakeRigs>();
  }
};

// Smoothstep: 0.25 gives 0.0625 * 2.5 = 0.156, and the slope is zero at both ends, so a blend
// starts and stops gently.
float EaseInOut(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

// How far a shaken camera keeps from the scenery it would otherwise reach.
constexpr float kShakeClearance = 0.1f;
}  // namespace

void VirtualCameraRig::Describe(TypeBuilder<VirtualCameraRig>& b) {
  b.Field("follow", &VirtualCameraRig::follow)
      .Doc("the object the camera keeps its offset from")
      .Field("lookAt", &VirtualCameraRig::lookAt)
      .Doc("the object the camera turns to; null keeps its own rotation");
  b.Field("followOffset", &VirtualCameraRig::followOffset)
      .Doc("camera position from the followed object, world axes, units")
      .Field("damping", &VirtualCameraRig::damping)
      .Doc("seconds to close most of the gap to the follow point; 0 snaps");
  b.Field("priority", &VirtualCameraRig::priority).Doc("of several live rigs, the highest drives the main camera");
  b.Op("SetFollow", &VirtualCameraRig::SetFollow).Op("ClearFollow", &VirtualCameraRig::ClearFollow);
  b.Op("SetLookAt", &VirtualCameraRig::SetLookAt);
}

bool VirtualCameraRig::isDriving() const {
  if (!isActiveAndEnabled()) return false;
  // The list also holds disabled rigs, so two awake rigs lead to the walk below even if one of
  // them is off.
  if (const auto* awake = world().GetSubsystem<AwakeRigs>(); awake && awake->rigs.size() == 1 && awake->rigs[0] == this)
    return true;
  // Ties go to the first rig in creation order.
  bool seenSelf = false;
  for (VirtualCameraRig* r : world().FindComponents<VirtualCameraRig>()) {
    if (r == this) {
      seenSelf = true;
      continue;
    }
    if (!r->isActiveAndEnabled()) continue;
    if (r->priority > priority || (r->priority == priority && !seenSelf)) return false;
  }
  return seenSelf;
}

void VirtualCameraRig::Awake() { AwakeRigs::Of(world()).rigs.push_back(this); }

void VirtualCameraRig::OnDestroy() { std::erase(AwakeRigs::Of(world()).rigs, this); }

void VirtualCameraRig::Start() {
  // The opening shot is placed, not blended or damped into.
  FollowAnimatorState(true);
  Place(0, true);
}

void VirtualCameraRig::LateUpdate() {
  const float dt = world().time().deltaTime;
  // Unscaled time keeps shakes moving while game time is slowed or stopped; the blend and the
  // damping use dt instead.
  shakes_.Advance(world().time().unscaledDeltaTime);
  FollowAnimatorState(false);
  if (blendLeft_ > 0) {
    // Stopping at zero makes the last step use progress 1, so the offset ends at blendTo_.
    blendLeft_ = std::max(0.0f, blendLeft_ - dt);
    followOffset = blendFrom_ + (blendTo_ - blendFrom_) * EaseInOut(1 - blendLeft_ / blendLength_);
  }
  Place(dt, false);
}

void VirtualCameraRig::FollowAnimatorState(bool snap) {
  const Animator* animator = gameObject().GetComponent<Animator>();
  const AnimatorState* state = animator && animator->isActiveAndEnabled() ? animator->currentState() : nullptr;
  // Acts on a change of state only; a state without moveCamera leaves a blend under way to finish.
  if (state == seenState_) return;
  seenState_ = state;
  if (!state || !state->moveCamera) return;
  if (snap || state->blend <= 0) {
    followOffset = state->cameraOffset;
    blendLeft_ = 0;
    return;
  }
  // Starting from the current offset avoids a jump when a new state interrupts a blend.
  blendFrom_ = followOffset;
  blendTo_ = state->cameraOffset;
  blendLength_ = blendLeft_ = state->blend;
}

void VirtualCameraRig::Place(float dt, bool snap) {
  Transform& t = transform();
  if (SceneObject* target = follow.get()) {
    const Vec3 goal = target->transform().position() + followOffset;
    // Exponential decay makes the pace independent of frame rate: after `damping` seconds about
    // 63% of the gap is closed.
    if (snap || damping <= 0) t.SetPosition(goal);
    else t.SetPosition(Lerp(t.position(), goal, 1 - std::exp(-dt / damping)));
  }
  if (SceneObject* target = lookAt.get()) {
    const Vec3 to = target->transform().position() - t.position();
    // A target at the camera's own position gives no direction, so the rotation stays.
    if (glm::length(to) > 1e-6f) t.SetRotation(LookRotation(to));
  }
  if (!isDriving()) return;
  Camera* main = Camera::Main(world());
  // On the main camera's own object, writing the shaken position would feed the shake back into
  // the rig's place.
  if (!main || &main->gameObject() == &gameObject()) return;
  const Vec2 wobble = shakes_.Offset();
  shakeOffset_ = ClampedShake(t.position(), t.right() * wobble.x + t.up() * wobble.y);
  main->transform().SetPosition(t.position() + shakeOffset_);
  main->transform().SetRotation(t.rotation());
}

Vec3 VirtualCameraRig::ClampedShake(Vec3 from, Vec3 offset) {
  const float length = glm::length(offset);
  if (length < 1e-6f) return {0, 0, 0};
  const Vec3 dir = offset / length;
  const auto hit = PhysicsWorld::Of(world()).Raycast(from, dir, length + kShakeClearance, false);
  // Only static scenery stops it: bodies move out of the way or pass.
  if (!hit || hit->rigidbody) return offset;
  // With an offset of 0.5 and a wall at 0.55, the 0.6 ray hits and the shake shrinks to 0.45.
  return dir * std::max(0.0f, hit->distance - kShakeClearance);
}

}  // namespace engine
