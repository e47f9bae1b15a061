#pragma once
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {
struct JointRecord;
}

// Hinge: turns about `axis` only, between lowLimit and highLimit. ConeTwist: swings within a
// cone of swingLimit about `axis` and twists about it by up to twistLimit. Fixed: holds the
// two bodies as they were.
enum class JointKind { Hinge, ConeTwist, Fixed };
std::span<const EnumEntry> EnumEntries(JointKind);

// Joins the body on its object to `connectedBody` (or to the world when none is set) at
// `anchor`. Made in the simulation while both bodies take part in it, from their poses then;
// the two bodies pass through each other. A joint whose connected body is destroyed stays off.
class Joint : public Component {
 public:
  JointKind kind = JointKind::ConeTwist;
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0, 0, 0};   // in the object's own space, scale included
  Vec3 axis{1, 0, 0};     // in the object's own space
  float lowLimit = -180;  // degrees; a hinge with low >= high turns freely
  float highLimit = 180;
  float swingLimit = 45;
  float twistLimit = 30;

  static void Describe(TypeBuilder<Joint>& t) {
    t.Field("kind", &Joint::kind)
        .Doc("how the two bodies may move about the anchor")
        .Field("connectedBody", &Joint::connectedBody)
        .Doc("the body this one is joined to; null joins it to a fixed point of the world")
        .Field("anchor", &Joint::anchor)
        .Doc("the joint's point in the object's own space, scale included")
        .Field("axis", &Joint::axis)
        .Doc("the hinge or twist axis in the object's own space")
        .Field("lowLimit", &Joint::lowLimit)
        .Doc("lowest hinge angle, degrees; a low limit at or above the high one turns freely")
        .Range(-180, 180)
        .Field("highLimit", &Joint::highLimit)
        .Doc("highest hinge angle, degrees")
        .Range(-180, 180)
        .Field("swingLimit", &Joint::swingLimit)
        .Doc("how far a cone-twist joint swings off its axis, degrees")
        .Range(0, 180)
        .Field("twistLimit", &Joint::twistLimit)
        .Doc("how far a cone-twist joint twists about its axis, degrees")
        .Range(0, 180);
  }

  // Whether the joint holds its bodies in the simulation now.
  bool IsMade() const;

  void OnEnable() override;
  void OnDisable() override;
  void FieldsChanged() override;

 private:
  friend class PhysicsWorld;
  physics_detail::JointRecord* record_ = nullptr;
};

}  // namespace engine
