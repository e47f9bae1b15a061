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
        .Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis)
        .Field("lowLimit", &Joint::lowLimit)
        .Range(-180, 180)
        .Field("highLimit", &Joint::highLimit)
        .Range(-180, 180)
        .Field("swingLimit", &Joint::swingLimit)
        .Range(0, 180)
        .Field("twistLimit", &Joint::twistLimit)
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
