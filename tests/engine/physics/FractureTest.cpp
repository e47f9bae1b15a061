/*
 * Breaks a scaled box through its Fracture component, then checks the pieces' number, tag, mass
 * and places before any step, and their outward motion after ten.
 */
#include "PhysicsFixture.h"
#include "engine/physics/Fracture.h"

using namespace physics_test;

TEST_F(PhysicsTest, DemolishReplacesTheBoxByPiecesThatFlyApart) {
  Ground();
  SceneObject& crate = Make("crate", {0, 3, 0});
  crate.SetTag("Props");
  crate.transform().SetLocalScale({2, 2, 2});
  Box(crate);
  // Mass 8 shared by eight pieces gives 1 each. The box is 2 wide, so halving it along each axis
  // puts the piece centres 0.5 from its own.
  Body(crate, Motion::Kinematic).SetMass(8);
  auto& fracture = crate.AddComponent<Fracture>();
  Ref<SceneObject> original(&crate);

  ASSERT_TRUE(CallOp(fracture, "Demolish"));  // level data reaches it by name
  fracture.Demolish();                        // a second call does nothing
  ASSERT_EQ(fracture.madePieces().size(), 8u);
  EXPECT_FALSE(crate.activeSelf());
  for (Collider* c : physics->OverlapSphere({0, 3, 0}, 2))
    EXPECT_NE(&c->gameObject(), &crate) << "the box left the simulation at once";

  // Copied before stepping, because the list belongs to a component that is destroyed with the
  // crate.
  const std::vector<Ref<SceneObject>> pieces = fracture.madePieces();  // the component goes with the box
  std::vector<Vec3> start;
  for (const Ref<SceneObject>& p : pieces) {
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tag(), "Props");
    const auto* body = p->GetComponent<Rigidbody>();
    ASSERT_TRUE(body && p->GetComponent<BoxCollider>());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 1);
    const Vec3 at = p->transform().position();
    EXPECT_NEAR(std::abs(at.x), 0.5f, 1e-5);
    EXPECT_NEAR(std::abs(at.y - 3), 0.5f, 1e-5);
    EXPECT_NEAR(std::abs(at.z), 0.5f, 1e-5);
    start.push_back(at);
  }
  Steps(1);
  EXPECT_FALSE(original) << "removed at the end of the frame";
  Steps(9);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Vec3 now = pieces[i]->transform().position();
    const Vec3 out = start[i] - Vec3(0, 3, 0);
    // The direction's height is set to zero, so falling or rising cannot count as moving outwards.
    EXPECT_GT(glm::dot(now - start[i], Vec3(out.x, 0, out.z)), 0.2f) << "piece " << i << " moves outwards";
  }
}
