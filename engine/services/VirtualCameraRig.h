#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/CameraShake.h"

namespace engine {

class Animator;
struct AnimatorState;
class SceneObject;

// Places the main camera after every update: at the follow target plus an offset, turned to
// the look-at target. Without a follow target it holds its place; without a look-at target
// it keeps its rotation. An Animator on the rig object switches offsets by state: a state
// with `moveCamera` blends `followOffset` to its `cameraOffset` over its `blend` seconds.
// Shakes move the main camera off the rig's own place, never through a static collider.
class VirtualCameraRig : public Behaviour {
 public:
  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  Vec3 followOffset{0, 3, -6};  // world axes; the animated state moves it
  float damping = 0;            // seconds to close most of the gap to the follow point; 0 snaps
  int priority = 0;             // of several live rigs, the highest drives the main camera

  static void Describe(TypeBuilder<VirtualCameraRig>& b);

  void SetFollow(Ref<SceneObject> target) { follow = target; }
  void ClearFollow() { follow = nullptr; }
  void SetLookAt(Ref<SceneObject> target) { lookAt = target; }
  // Whether this rig is the one that moves the main camera.
  bool isDriving() const;
  // Whether an animated offset blend is under way.
  bool blending() const { return blendLeft_ > 0; }
  // Starts a shake on top of any under way.
  void Shake(const ShakeWave& wave) { shakes_.Add(wave); }
  // Where the shakes put the main camera this frame, relative to the rig (after the clamp).
  Vec3 shakeOffset() const { return shakeOffset_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void FollowAnimatorState(bool snap);
  void Place(float dt, bool snap);
  Vec3 ClampedShake(Vec3 from, Vec3 offset);

  const AnimatorState* seenState_ = nullptr;
  Vec3 blendFrom_{0, 0, 0};
  Vec3 blendTo_{0, 0, 0};
  float blendLength_ = 0;
  float blendLeft_ = 0;
  ShakeStack shakes_;
  Vec3 shakeOffset_{0, 0, 0};
};

}  // namespace engine
