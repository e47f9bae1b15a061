/*
 * Checks what sphere overlaps and raycasts report about a scene built with the fixture's helpers.
 * Several scenes are queried without a single step, so colliders must be findable as soon as they
 * are created, moved, or switched on or off. Results are compared by object name, and the name is
 * that of the object holding the collider, which for a compound is the child and not the body.
 */
#include <optional>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {
// Keeps the order of the input, so comparing the result with a list also checks the order in which
// the query returned its colliders.
std::vector<std::string> Names(const std::vector<Collider*>& found) {
  std::vector<std::string> out;
  out.reserve(found.size());
  for (Collider* c : found) out.push_back(c->gameObject().name());
  return out;
}
}  // namespace

TEST_F(PhysicsTest, OverlapListsEnabledCollidersInCreationOrder) {
  // Created far to near so creation order differs from any spatial order.
  Thing("c1", {3, 0, 0}, Motion::Static, false);
  Thing("c2", {2, 0, 0}, Motion::Kinematic, true);
  SceneObject& off = Thing("c3", {1, 0, 0}, Motion::Dynamic, false);
  SceneObject& hidden = Thing("c4", {0.5f, 0, 0}, Motion::Static, false);
  Thing("far", {20, 0, 0}, Motion::Static, false);
  SceneObject& compound = Make("body", {0, 0, 1});
  Body(compound, Motion::Dynamic, false);
  Box(Make("part1", {0, 0, 1}, &compound));
  Box(Make("part2", {0, 0, -1}, &compound));
  off.GetComponent<BoxCollider>()->SetEnabled(false);
  hidden.SetActive(false);

  // The sphere needs to reach only part of a box: c1 spans x 2.5 to 3.5. The trigger c2 is listed
  // too, while c3 and c4 are left out, one for a disabled collider and the other for an inactive
  // object.
  EXPECT_EQ(Names(physics->OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"c1", "c2", "part1", "part2"}));
  off.GetComponent<BoxCollider>()->SetEnabled(true);
  hidden.SetActive(true);
  // Switched back on, c3 and c4 return to their places by creation instead of going to the end.
  EXPECT_EQ(Names(physics->OverlapSphere({0, 0, 0}, 3)),
            (std::vector<std::string>{"c1", "c2", "c3", "c4", "part1", "part2"}));
  EXPECT_TRUE(physics->OverlapSphere({0, 10, 0}, 1).empty());
}

TEST_F(PhysicsTest, DisabledColliderNeitherTouchesNorIsFound) {
  Ground().GetComponent<BoxCollider>()->SetEnabled(false);
  SceneObject& box = Thing("box", {0, 0.5f, 0}, Motion::Dynamic, false);
  box.GetComponent<Rigidbody>()->SetUseGravity(true);
  auto& ear = box.AddComponent<Listener>();
  Steps(25);
  EXPECT_TRUE(ear.collisions.empty());
  EXPECT_LT(box.transform().position().y, -0.5f) << "fell through the switched-off ground";
  // The ray comes down at x 10, away from the falling box, where the ground would be hit if its
  // collider were on.
  EXPECT_FALSE(physics->Raycast({10, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithinReach) {
  Thing("near", {0, 0, 5}, Motion::Static, false);
  Thing("mid", {0, 0, 10}, Motion::Kinematic, false);
  Thing("far", {0, 0, 15}, Motion::Dynamic, false);
  // Created last but nearest to the origin, so the order of creation cannot produce the right
  // answer by chance.
  Thing("ghost", {0, 0, 2}, Motion::Static, true);
  struct Case {
    const char* label;
    Vec3 origin, direction;
    float reach;
    bool triggers;
    std::optional<std::string> hit;
    float distance;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Distances run to the near face, half a unit before the centre: "mid" at 10 seen from 7.5 gives
  // 9.5 - 7.5 = 2. A ray starting inside "near" passes over it and hits "mid".
  const Case cases[] = {
      {"trigger in front", {0, 0, 0}, {0, 0, 1}, inf, true, "ghost", 1.5f},
      {"triggers skipped", {0, 0, 0}, {0, 0, 1}, inf, false, "near", 4.5f},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, inf, false, "near", 4.5f},
      {"reach short of the box", {0, 0, 0}, {0, 0, 1}, 4.4f, false, std::nullopt, 0},
      {"reach just past the face", {0, 0, 0}, {0, 0, 1}, 4.6f, false, "near", 4.5f},
      {"from behind, backwards", {0, 0, 20}, {0, 0, -1}, inf, true, "far", 4.5f},
      {"between boxes", {0, 0, 7.5f}, {0, 0, 1}, inf, true, "mid", 2.0f},
      {"missing sideways", {3, 0, 0}, {0, 0, 1}, inf, true, std::nullopt, 0},
      {"starting inside a box", {0, 0, 5}, {0, 0, 1}, inf, false, "mid", 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto hit = physics->Raycast(c.origin, c.direction, c.reach, c.triggers);
    ASSERT_EQ(hit.has_value(), c.hit.has_value());
    if (!hit) continue;
    EXPECT_EQ(hit->gameObject().name(), *c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3);
    EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(c.direction)), -1, 1e-3);
    EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0, 1e-3);
  }
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedSinceTheLastStep) {
  SceneObject& mover = Thing("mover", {0, 0, 0}, Motion::Kinematic, false);
  SceneObject& wall = Thing("wall", {0, 0, 50}, Motion::Static, false);
  SceneObject& rider = Make("rider", {0, 0, 80});
  Body(rider, Motion::Kinematic);
  Box(Make("seat", {0, 0, 80}, &rider));
  // Lets physics take in the first positions, so the queries below would find stale ones if they
  // did not pick up the later moves.
  Steps(1);
  mover.transform().SetPosition({10, 0, 0});
  wall.transform().SetPosition({10, 0, 20});
  rider.transform().SetPosition({-10, 0, 0});
  EXPECT_EQ(Names(physics->OverlapSphere({10, 0, 0}, 1)), std::vector<std::string>{"mover"});
  EXPECT_EQ(Names(physics->OverlapSphere({-10, 0, 0}, 1)), std::vector<std::string>{"seat"});
  // Starts past the mover's face at 0.5 and meets the wall's at 19.5, hence 14.5.
  const auto hit = physics->Raycast({10, 0, 5}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "wall");
  EXPECT_NEAR(hit->distance, 14.5f, 1e-3);
  EXPECT_EQ(hit->rigidbody, nullptr);
}
