/*
 * Checks the closest point on box, sphere and capsule colliders through one table of world-space
 * points, with rotation, scale, centre offset and capsule direction each altering some shape's
 * extents.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

TEST_F(PhysicsTest, ClosestPointPerShapeInsideAndOutside) {
  SceneObject& boxObj = Make("box", {0, 0, 0});
  // The half extents 1, 2, 3 therefore become 3, 2, 1 in world axes, so a point at (10, 10, 10)
  // clamps to the corner (3, 2, 1).
  boxObj.transform().SetEulerAngles({0, 90, 0});  // local z runs along world x
  Box(boxObj, {2, 4, 6});
  SceneObject& sphereObj = Make("sphere", {0, 5, 0});
  // The largest axis scale applies in every direction: straight above, the surface is at y = 5 + 2
  // = 7 although y itself is unscaled.
  sphereObj.transform().SetLocalScale({2, 1, 1});  // radius 1 scaled to 2
  sphereObj.AddComponent<SphereCollider>().SetRadius(1);
  SceneObject& capsuleObj = Make("capsule", {0, 0, 20});
  auto& capsule = capsuleObj.AddComponent<CapsuleCollider>();
  capsule.SetRadius(0.5f);
  // Height includes both caps, so the top is at 3 / 2 = 1.5.
  capsule.SetHeight(3);
  SceneObject& lyingObj = Make("lying", {0, 0, -20});
  auto& lying = lyingObj.AddComponent<CapsuleCollider>();
  lying.SetHeight(4);
  lying.SetDirection(CapsuleDirection::X);
  lying.SetCenter({0, 1, 0});

  struct Case {
    const char* label;
    const Collider* shape;
    Vec3 point, closest;
  };
  // A point inside a shape is expected back unchanged, not pushed out to the surface.
  const Case cases[] = {
      {"box outside along its long axis", boxObj.GetComponent<BoxCollider>(), {10, 0, 0}, {3, 0, 0}},
      {"box outside past a corner", boxObj.GetComponent<BoxCollider>(), {10, 10, 10}, {3, 2, 1}},
      {"box inside", boxObj.GetComponent<BoxCollider>(), {2.5f, 1.5f, -0.5f}, {2.5f, 1.5f, -0.5f}},
      {"sphere outside", sphereObj.GetComponent<SphereCollider>(), {0, 10, 0}, {0, 7, 0}},
      {"sphere inside", sphereObj.GetComponent<SphereCollider>(), {1, 6, 0}, {1, 6, 0}},
      {"capsule above its cap", &capsule, {0, 5, 20}, {0, 1.5f, 20}},
      {"capsule beside its middle", &capsule, {2, 0.5f, 20}, {0.5f, 0.5f, 20}},
      {"capsule inside a cap", &capsule, {0, 1.2f, 20}, {0, 1.2f, 20}},
      {"lying capsule off its end", &lying, {9, 1, -20}, {2, 1, -20}},
      {"lying capsule below, off centre", &lying, {1, -4, -20}, {1, 0.5f, -20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Vec3 got = c.shape->ClosestPoint(c.point);
    EXPECT_NEAR(got.x, c.closest.x, 1e-4);
    EXPECT_NEAR(got.y, c.closest.y, 1e-4);
    EXPECT_NEAR(got.z, c.closest.z, 1e-4);
  }
}
