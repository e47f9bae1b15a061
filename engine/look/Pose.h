#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace engine {

// The joints a figure bends, in degrees (bob in figure heights). Zero everywhere is standing
// upright with the arms hanging down.
enum class Joint {
  Lean,          // torso forward (+) or back about the hips
  Twist,         // torso turned about the spine
  Spin,          // the whole figure turned about its up axis
  Bob,           // hips raised (+) or lowered, in figure heights
  Head,          // head nodded forward (+)
  LeftShoulder,  // left arm swung forward (+)
  LeftArmOut,    // left arm raised sideways (+)
  LeftElbow,     // left forearm bent forward (+)
  RightShoulder,
  RightArmOut,
  RightElbow,
  LeftHip,   // left thigh swung forward (+)
  LeftKnee,  // left shin bent back (+)
  RightHip,
  RightKnee,
  Count
};
inline constexpr int kJointCount = static_cast<int>(Joint::Count);

struct Pose {
  std::array<float, kJointCount> angle{};

  float operator[](Joint j) const { return angle[static_cast<int>(j)]; }
  float& operator[](Joint j) { return angle[static_cast<int>(j)]; }
  bool operator==(const Pose&) const = default;
};

// `a` at t = 0 to `b` at t = 1, joint by joint (t clamped).
Pose Mix(const Pose& a, const Pose& b, float t);

// The name a pose file uses for `joint` ("lean", "lShoulder", ...); the shoulders and hips
// take [swing, out] pairs, so "lShoulder" names both LeftShoulder and LeftArmOut.
std::string_view JointName(Joint joint);

struct PoseKey {
  float time = 0;  // fraction of the state's length, in [0, 1]
  Pose pose;
};

// Key poses of one animator state, in time order. A looping state wraps from its last key
// back to its first; a one-shot state holds its last key once it is over.
struct PoseTrack {
  std::vector<PoseKey> keys;

  // The pose `cycles` state lengths into the state (an animator's normalized time).
  Pose Sample(float cycles, bool loop) const;
};

}  // namespace engine
