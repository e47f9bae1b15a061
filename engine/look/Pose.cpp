/*
 * Blends key poses into the pose of one moment. PoseTrack::Sample brings the time into one cycle,
 * finds the two keys around it, and passes them to Mix with an eased fraction. It relies on the
 * keys being in time order within [0, 1].
 */
#include "engine/look/Pose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Eases in and out between keys, so a limb slows at the end of its swing.
float Smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

Pose Mix(const Pose& a, const Pose& b, float t) {
  // std::clamp would let a NaN through, so any t that is not finite counts as 0.
  t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
  Pose out;
  // Angles are blended as plain numbers, with no shortest way round: a spin from 0 to 360 is a
  // full turn.
  for (int i = 0; i < kJointCount; ++i) out.angle[i] = a.angle[i] + (b.angle[i] - a.angle[i]) * t;
  return out;
}

std::string_view JointName(Joint joint) {
  switch (joint) {
    case Joint::Lean: return "lean";
    case Joint::Twist: return "twist";
    case Joint::Spin: return "spin";
    case Joint::Bob: return "bob";
    case Joint::Head: return "head";
    case Joint::LeftShoulder:
    case Joint::LeftArmOut: return "lShoulder";
    case Joint::LeftElbow: return "lElbow";
    case Joint::RightShoulder:
    case Joint::RightArmOut: return "rShoulder";
    case Joint::RightElbow: return "rElbow";
    case Joint::LeftHip: return "lHip";
    case Joint::LeftKnee: return "lKnee";
    case Joint::RightHip: return "rHip";
    case Joint::RightKnee: return "rKnee";
    case Joint::Count: break;
  }
  return "";
}

Pose PoseTrack::Sample(float cycles, bool loop) const {
  if (keys.empty()) return {};
  if (keys.size() == 1 || !std::isfinite(cycles)) return keys.front().pose;
  float t = loop ? cycles - std::floor(cycles) : std::clamp(cycles, 0.0f, 1.0f);
  const PoseKey& first = keys.front();
  const PoseKey& last = keys.back();
  if (t < first.time || t >= last.time) {
    if (!loop) return t < first.time ? first.pose : last.pose;
    // The wrap from the last key to the first spans the end and the start of the cycle.
    const float span = 1 - last.time + first.time;
    // With keys at 0.2 and 0.8 the wrap spans 0.4; t = 0.1 is 0.3 into it, a fraction of 0.75 that
    // eases to about 0.84.
    const float into = t >= last.time ? t - last.time : 1 - last.time + t;
    return span > 0 ? Mix(last.pose, first.pose, Smooth(into / span)) : first.pose;
  }
  // Here first.time <= t < last.time, so the key found has one before it. Of keys sharing a time,
  // the last one starts the next stretch, which makes a jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const PoseKey& k) { return v < k.time; });
  const PoseKey& b = *next;
  const PoseKey& a = *(next - 1);
  const float span = b.time - a.time;
  return span > 0 ? Mix(a.pose, b.pose, Smooth((t - a.time) / span)) : b.pose;
}

}  // namespace engine
