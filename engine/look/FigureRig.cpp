/*
 * Builds a posed figure as a flat list of boxes, spheres and capsules. BuildFigure chains matrices
 * outwards from the root, so a part inherits the turns of the joints above it: pelvis to torso to
 * head and arms, and pelvis to thighs to shins. The legs hang from the pelvis and not the torso,
 * so a lean or twist leaves the feet in place. Lengths are those of a figure about 1.9 units tall,
 * and look.height scales them all at once through the base matrix.
 */
#include "engine/look/FigureRig.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// The leg lengths put the hips at 0.45 + 0.45 + 0.06 = 0.96; torso, neck and a head 0.34 across
// bring the top to 1.91.
constexpr float kLegUpper = 0.45f, kLegLower = 0.45f, kFoot = 0.06f;
constexpr float kTorso = 0.55f, kNeck = 0.06f, kHeadRadius = 0.17f;
constexpr float kArmUpper = 0.3f, kArmLower = 0.27f;

// A positive angle turns +y towards +z, and so -y towards -z. That tips the torso forward for a
// positive lean, while an arm or thigh hanging along -y needs its angle negated to swing forward.
glm::mat4 Rx(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), Vec3{1, 0, 0}); }
glm::mat4 Ry(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), Vec3{0, 1, 0}); }
glm::mat4 Rz(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), Vec3{0, 0, 1}); }
glm::mat4 T(Vec3 v) { return glm::translate(glm::mat4(1), v); }
Vec3 Origin(const glm::mat4& m) { return Vec3(m[3]); }
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

struct Builder {
  std::vector<FigurePart> parts;
  void Add(FigurePart::Shape s, const glm::mat4& m, Vec3 size, Color c) { parts.push_back({s, m, size, c}); }
  void Box(const glm::mat4& m, Vec3 size, Color c) { Add(FigurePart::Shape::Box, m, size, c); }
  void Ball(const glm::mat4& m, float r, Color c) { Add(FigurePart::Shape::Sphere, m, {r, r, r}, c); }
  // `m` sits at the upper joint and the limb runs down from it. The extra 2 * r puts the centres
  // of the round ends on the two joints, so bent limbs meet without a gap: a thigh of 0.45 with
  // radius 0.085 is a capsule 0.62 high.
  void Limb(const glm::mat4& m, float r, float length, Color c) {
    Add(FigurePart::Shape::Capsule, m * T({0, -length / 2, 0}), {r, length + 2 * r, r}, c);
  }
};
}  // namespace

std::vector<FigurePart> BuildFigure(const glm::mat4& root, const Pose& pose, const FigureLook& look,
                                    FigureAnchors* anchors) {
  Builder b;
  // Bulk goes into widths, depths and radii but not into the distances between joints along a
  // limb, so a stout figure keeps its height and its feet stay on the ground.
  const float bulk = look.bulk;
  const glm::mat4 base = root * glm::scale(glm::mat4(1), Vec3{look.height});
  const float hipY = kLegUpper + kLegLower + kFoot;
  // Standing height 1.9 units: the bob is a fraction of it.
  const glm::mat4 pelvis = base * T({0, hipY + pose[Joint::Bob] * 1.9f, 0}) * Ry(pose[Joint::Spin]);
  const glm::mat4 torso = pelvis * Rx(pose[Joint::Lean]) * Ry(pose[Joint::Twist]);
  const float shoulderX = 0.2f * bulk, hipX = 0.1f * bulk;
  const float armR = 0.065f * bulk, legR = 0.085f * bulk;

  b.Box(pelvis * T({0, -0.02f, 0}), {0.38f * bulk, 0.16f, 0.22f * bulk}, look.pants);
  b.Box(torso * T({0, kTorso / 2, 0}), {0.42f * bulk, kTorso, 0.24f * bulk}, look.shirt);
  // Slightly wider and deeper than the shirt box, so its faces lie outside the shirt's instead of
  // coinciding with them.
  b.Box(torso * T({0, 0.04f, 0}), {0.43f * bulk, 0.06f, 0.25f * bulk}, Darker(look.pants, 0.6f));  // belt
  if (look.accent.a > 0) {
    // The cape hangs from the shoulders to the knees and trails back as the figure leans or runs.
    const float trail = 12 + std::max(0.0f, pose[Joint::Lean]) * 1.5f;
    // The pivot is the cape's top edge. A lean of 20 gives a trail of 12 + 30 = 42 degrees on top
    // of the torso's own tilt; leaning back keeps the trail at 12.
    const glm::mat4 cape = torso * T({0, kTorso - 0.02f, -0.13f * bulk}) * Rx(trail);
    b.Box(cape * T({0, -0.45f, 0}), {0.38f * bulk, 0.9f, 0.025f}, look.accent);
    b.Box(torso * T({0, kTorso - 0.02f, 0}), {0.44f * bulk, 0.05f, 0.27f * bulk}, look.accent);  // collar
  }

  const glm::mat4 head = torso * T({0, kTorso + kNeck, 0}) * Rx(pose[Joint::Head]);
  if (!look.headless) {
    // Hung from the torso matrix, not `head`, so a nod turns the head about the top of a still
    // neck.
    b.Limb(torso * T({0, kTorso + kNeck, 0}), 0.05f * bulk, kNeck, look.skin);
    b.Ball(head * T({0, kHeadRadius, 0}), kHeadRadius, look.skin);
    b.Box(head * T({0, kHeadRadius * 1.65f, -0.02f}), {kHeadRadius * 2.05f, kHeadRadius * 0.7f, kHeadRadius * 2.0f},
          look.hair);
    const Color eye{0.08f, 0.08f, 0.1f, 1};
    for (float side : {-1.0f, 1.0f})
      b.Ball(head * T({side * 0.06f, kHeadRadius * 1.1f, kHeadRadius * 0.9f}), 0.03f, eye);
    // The band's front face lies 1.05 head radii out, about 0.179, and the eyes reach 0.183, so
    // they still show through it.
    if (look.mask)
      b.Box(head * T({0, kHeadRadius * 1.1f, kHeadRadius * 0.55f}), {kHeadRadius * 2.1f, 0.07f, kHeadRadius * 1.0f},
            Darker(look.shirt, 0.5f));
  }

  FigureAnchors at;
  // Set for a headless look as well, so the anchor stays usable for whatever takes the head's
  // place.
  at.head = Origin(head * T({0, kHeadRadius, 0}));
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0;
    const float swing = pose[left ? Joint::LeftShoulder : Joint::RightShoulder];
    // The raise is applied after the swing, about the torso's forward axis. An arm swung 90
    // degrees already points along that axis, so raising it then only rolls it.
    const float out = pose[left ? Joint::LeftArmOut : Joint::RightArmOut];
    const float elbow = pose[left ? Joint::LeftElbow : Joint::RightElbow];
    // Arms hang along -y: a forward swing turns -y towards +z, out turns it away from the body.
    const glm::mat4 shoulder = torso * T({side * shoulderX, kTorso - 0.05f, 0}) * Rz(side * out) * Rx(-swing);
    b.Ball(shoulder, armR * 1.25f, look.shirt);
    b.Limb(shoulder, armR, kArmUpper, look.shirt);
    const glm::mat4 forearm = shoulder * T({0, -kArmUpper, 0}) * Rx(-elbow);
    b.Limb(forearm, armR * 0.9f, kArmLower, look.skin);
    const glm::mat4 hand = forearm * T({0, -kArmLower - 0.04f, 0});
    b.Ball(hand, armR * 1.2f, look.skin);
    (left ? at.leftHand : at.rightHand) = Origin(hand);
    if (!left && look.gun) {
      const Color metal{0.15f, 0.15f, 0.17f, 1};
      b.Box(hand * T({0, -0.02f, 0.08f}) * Rx(90), {0.05f, 0.22f, 0.08f}, metal);
    }

    const float hip = pose[left ? Joint::LeftHip : Joint::RightHip];
    const float knee = pose[left ? Joint::LeftKnee : Joint::RightKnee];
    const glm::mat4 thigh = pelvis * T({side * hipX, 0, 0}) * Rx(-hip);
    b.Limb(thigh, legR, kLegUpper, look.pants);
    const glm::mat4 shin = thigh * T({0, -kLegUpper, 0}) * Rx(knee);
    b.Limb(shin, legR * 0.9f, kLegLower, look.pants);
    // The sole is 0.02 + 0.04 = 0.06 below the ankle, which is kFoot, so a figure standing
    // straight touches y = 0.
    b.Box(shin * T({0, -kLegLower - 0.02f, 0.06f}), {0.13f * bulk, 0.08f, 0.26f}, look.shoes);
  }
  if (anchors) *anchors = at;
  // A member of a local is not moved implicitly on return; without std::move the list would be
  // copied.
  return std::move(b.parts);
}

}  // namespace engine
