// An object whose size changes every step (a prop that breathes, a thing that grows) keeps its
// contacts: the new size is what collides and what queries see, and nothing it already touches
// is entered again.
#include <algorithm>
#include <string>

#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

struct Case {
  const char* name;
  Motion motion;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Breathing : public PhysicsTest, public ::testing::WithParamInterface<Case> {
 public:
  Breathing() {
    Ground();
    // A box standing on the ground with its collider off centre (a compound child on a body),
    // a wider trigger on a child, and a small standing sensor 1.4 to the side.
    prop = &Make("prop", {0, 0, 0});
    auto& box = prop->AddComponent<BoxCollider>();
    box.SetCenter({0, 0.5f, 0});
    if (GetParam().motion != Motion::Static) Body(*prop, GetParam().motion, false);
    hitbox = &Make("hitbox", {0, 0.5f, 0}, prop);
    Box(*hitbox, {1.2f, 1.2f, 1.2f}, true);
    ear = &hitbox->AddComponent<Listener>();
    Thing("sensor", {1.4f, 0.5f, 0}, Motion::Kinematic, true, {0.2f, 0.2f, 0.2f});
    Steps(5);
  }
  // Distance from x = 5 along -x, at the height of the box's middle, to the first solid thing.
  float RayFromSide(float y) {
    const auto hit = physics->Raycast({5, y, 0}, {-1, 0, 0}, 10, false);
    return hit ? hit->distance : -1;
  }
  void Scale(float s) { prop->transform().SetLocalScale({s, s, s}); }
  // How often the trigger entered the sensor (it also meets the ground once it is big).
  size_t SensorEntries() const { return std::count(ear->triggers.begin(), ear->triggers.end(), "sensor"); }

  SceneObject* prop = nullptr;
  SceneObject* hitbox = nullptr;
  Listener* ear = nullptr;
};

TEST_P(Breathing, GrowsIntoItsNeighbourOnceAndKeepsTouchingWhileItBreathes) {
  EXPECT_NEAR(RayFromSide(0.5f), 4.5f, 1e-3f);
  EXPECT_EQ(SensorEntries(), 0u);
  // Grows to 2.3 times its size over 30 steps: the trigger's edge (0.6 x scale) reaches the
  // sensor's near side (1.3) at about 2.17.
  for (int i = 1; i <= 30; ++i) {
    Scale(1 + 1.3f * i / 30);
    Steps(1);
  }
  EXPECT_NEAR(RayFromSide(1.0f), 5 - 0.5f * 2.3f, 1e-3f);
  EXPECT_EQ(SensorEntries(), 1u);
  // Breathes between 2.2 and 2.4 for two seconds: always touching, never entered again.
  for (int i = 0; i < 100; ++i) {
    Scale(i % 2 ? 2.2f : 2.4f);
    Steps(1);
  }
  EXPECT_EQ(SensorEntries(), 1u);
  // Shrinks away and grows back: a real second entry.
  Scale(1);
  Steps(3);
  Scale(2.3f);
  Steps(3);
  EXPECT_EQ(SensorEntries(), 2u);
  EXPECT_NEAR(RayFromSide(1.0f), 5 - 0.5f * 2.3f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Breathing,
                         ::testing::Values(Case{"Static", Motion::Static}, Case{"Kinematic", Motion::Kinematic},
                                           Case{"DynamicWithoutGravity", Motion::Dynamic}),
                         [](const auto& info) { return std::string(info.param.name); });

// A box is scaled in place; a capsule (its ends and length scale apart) gets a new shape.
class Growing : public PhysicsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Growing, ABodyGrowingOnTheGroundIsPushedUpByItsNewSize) {
  Ground();
  SceneObject& thing = Make("thing", {0, 1, 0});
  float halfHeight = 0.5f;
  if (std::string(GetParam()) == "Capsule") {
    auto& capsule = thing.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2);
    halfHeight = 1;
  } else {
    thing.AddComponent<BoxCollider>();
  }
  Body(thing, Motion::Dynamic, true);
  Steps(80);
  EXPECT_NEAR(thing.transform().position().y, halfHeight, 0.03f);
  for (int i = 1; i <= 20; ++i) {
    thing.transform().SetLocalScale(Vec3(1 + i / 20.0f));
    Steps(1);
  }
  Steps(100);
  EXPECT_NEAR(thing.transform().position().y, 2 * halfHeight, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Growing, ::testing::Values("Box", "Capsule"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
