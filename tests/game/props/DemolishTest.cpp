// Demolishable objects broken by the engine's fracture, as level data asks by name.
#include <gtest/gtest.h>

#include "engine/physics/Fracture.h"
#include "tests/game/props/PropKit.h"

using namespace engine;
using proptest::PropWorld;

TEST(Demolish, InitByNameBreaksTheObjectIntoPieces) {
  PropWorld w;
  SceneObject& statue = w.Box("statue", {0, 1, 20}, "Props", true, {1, 2, 1});
  auto& fracture = statue.AddComponent<Fracture>();
  fracture.pieces = 2;
  auto& d = statue.AddComponent<Demolish>();
  // The Ref tests false once the object is destroyed, so the check after the second Step doesn't
  // have to touch the `statue` reference, which is no longer valid by then.
  Ref<SceneObject> alive(&statue);
  w.Step();
  ASSERT_TRUE(CallOp(d, "Init"));
  // Setting `pieces` to 2 gives 8 objects, so the field is not the total count.
  EXPECT_EQ(fracture.madePieces().size(), 8u);
  EXPECT_EQ(w.Records("demolish", "object", "statue"), 1);
  d.Init();  // again: nothing more
  EXPECT_EQ(w.Records("demolish"), 1);
  w.Step();
  EXPECT_FALSE(alive);
  // The pieces carry the statue's tag, and the statue itself has dropped out of the count.
  EXPECT_EQ(w.world->FindAllWithTag("Props").size(), 8u);
}

TEST(Demolish, WithoutAFractureNothingHappens) {
  PropWorld w;
  SceneObject& plain = w.Box("plain", {0, 1, 20});
  auto& d = plain.AddComponent<Demolish>();
  w.Step();
  d.Init();
  w.Step();
  EXPECT_TRUE(plain.alive());
  EXPECT_EQ(w.Records("demolish"), 0);
}
