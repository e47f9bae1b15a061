/*
 * Keeps Bullet constraints in step with the bodies they join. AddJoint gives a Joint a JointRecord
 * that stays until RemoveJoint, while the constraint it owns may come and go. SyncJoints drives
 * this: it unmakes a constraint whose bodies are missing or replaced and makes one when they are
 * ready. The other paths only call Unmake, and a record that remains is rebuilt by a later
 * SyncJoints.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsImpl.h"

namespace engine {

using namespace physics_detail;

namespace {
constexpr std::array<EnumEntry, 3> kJointKinds{{{"Hinge", 0}, {"ConeTwist", 1}, {"Fixed", 2}}};

btScalar Radians(float degrees) { return static_cast<btScalar>(degrees) * SIMD_PI / btScalar(180); }

// A world frame at `at` whose column `along` (0 = x, 2 = z) is the unit `axis`.
btTransform FrameAlong(const btVector3& at, btVector3 axis, int along) {
  // An axis shorter than 1e-6 (the test is on the squared length) has no usable direction, so x
  // stands in before normalize divides by the length.
  if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
  axis.normalize();
  btVector3 p, q;
  btPlaneSpace1(axis, p, q);
  btMatrix3x3 basis;
  // setValue takes rows, so each vector fills a column. Axis, p, q and p, q, axis are the same
  // cyclic order, so both bases are right-handed rotations.
  if (along == 2) basis.setValue(p.x(), q.x(), axis.x(), p.y(), q.y(), axis.y(), p.z(), q.z(), axis.z());
  else basis.setValue(axis.x(), p.x(), q.x(), axis.y(), p.y(), q.y(), axis.z(), p.z(), q.z());
  return btTransform(basis, at);
}
}  // namespace

std::span<const EnumEntry> EnumEntries(JointKind) { return kJointKinds; }

bool Joint::IsMade() const { return record_ && record_->constraint; }

void Joint::OnEnable() { PhysicsWorld::Of(world()).Add(*this); }

void Joint::OnDisable() {
  if (record_) PhysicsWorld::Of(world()).Remove(*this);
}

void Joint::FieldsChanged() {
  if (!record_) return;
  // Made again from the new fields at the next step.
  record_->wantsConnected = static_cast<bool>(connectedBody);
  record_->world->Unmake(*record_);
}

void PhysicsWorld::Impl::AddJoint(Joint& j) {
  auto rec = std::make_unique<JointRecord>();
  rec->owner = &j;
  rec->world = this;
  // Remembered because the reference reads as null once the connected body is gone; without this
  // the joint would then fix itself to the world.
  rec->wantsConnected = static_cast<bool>(j.connectedBody);
  j.record_ = rec.get();
  joints.push_back(std::move(rec));
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
  JointRecord* r = j.record_;
  j.record_ = nullptr;
  // Must come before the erase, which frees the constraint while Bullet would still point to it.
  Unmake(*r);
  std::erase_if(joints, [r](const auto& p) { return p.get() == r; });
}

void PhysicsWorld::Impl::Unmake(JointRecord& j) {
  if (!j.constraint) return;
  bullet.dynamics.removeConstraint(j.constraint.get());
  // Woken so that a sleeping body can move once nothing holds it; b is null for a joint to the
  // world.
  for (btRigidBody* b : {j.a, j.b})
    if (b) b->activate(true);
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::DropJointsOf(BodyRecord& b) {
  for (auto& j : joints)
    if (j->constraint && (j->a == b.body.get() || j->b == b.body.get())) Unmake(*j);
}

void PhysicsWorld::Impl::SyncJoints() {
  for (auto& rec : joints) {
    JointRecord& j = *rec;
    Rigidbody* mine = j.owner->gameObject().GetComponent<Rigidbody>();
    BodyRecord* own = mine ? mine->record_ : nullptr;
    Rigidbody* theirs = j.owner->connectedBody.get();
    BodyRecord* other = theirs ? theirs->record_ : nullptr;
    const bool ready = own && own->inWorld && (!j.wantsConnected || (other && other->inWorld)) && own != other;
    if (!ready) {
      Unmake(j);
      continue;
    }
    const btRigidBody* otherBody = other ? other->body.get() : nullptr;
    if (j.constraint && (j.a != own->body.get() || j.b != otherBody)) Unmake(j);
    if (!j.constraint) Make(j, *own, other);
  }
}

void PhysicsWorld::Impl::Make(JointRecord& j, BodyRecord& own, BodyRecord* other) {
  const Joint& joint = *j.owner;
  const Transform& t = joint.transform();
  const btVector3 at = ToBt(t.TransformPoint(joint.anchor));
  const btVector3 axis = ToBt(t.TransformDirection(joint.axis));
  btRigidBody& a = *own.body;
  btRigidBody& b = other ? *other->body : btTypedConstraint::getFixedBody();
  const btTransform poseA = a.getWorldTransform();
  const btTransform poseB = other ? b.getWorldTransform() : btTransform::getIdentity();
  // Bullet's hinge turns about its frame's z axis, its cone-twist twists about x.
  const int along = joint.kind == JointKind::Hinge ? 2 : 0;
  const btTransform frame = FrameAlong(at, axis, along);
  const btTransform inA = poseA.inverse() * frame;
  // Both frames come from one world frame, so the poses at this moment become the joint's rest
  // position, such as a hinge's zero angle.
  const btTransform inB = poseB.inverse() * frame;
  switch (joint.kind) {
    case JointKind::Hinge: {
      auto hinge = std::make_unique<btHingeConstraint>(a, b, inA, inB);
      if (joint.lowLimit < joint.highLimit) hinge->setLimit(Radians(joint.lowLimit), Radians(joint.highLimit));
      j.constraint = std::move(hinge);
      break;
    }
    case JointKind::ConeTwist: {
      auto cone = std::make_unique<btConeTwistConstraint>(a, b, inA, inB);
      cone->setLimit(Radians(joint.swingLimit), Radians(joint.swingLimit), Radians(joint.twistLimit));
      j.constraint = std::move(cone);
      break;
    }
    case JointKind::Fixed: j.constraint = std::make_unique<btFixedConstraint>(a, b, inA, inB); break;
  }
  j.a = &a;
  // Null for the world, matching otherBody in SyncJoints; storing the fixed body here would make
  // every sync rebuild the joint.
  j.b = other ? &b : nullptr;
  bullet.dynamics.addConstraint(j.constraint.get(), true);  // joined bodies pass through each other
  a.activate(true);
  if (other) b.activate(true);
}

}  // namespace engine
