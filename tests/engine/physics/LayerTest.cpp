// Collision layers: which pairs meet under the layer table, set before or during a touch, on
// single shapes, triggers and compound children; and a pair's touch remembered from start to
// separation, so it is heard again only after it has come apart.
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

using namespace physics_test;

namespace {

enum class Faller { Dynamic, CompoundChild, OverTrigger, KinematicIntoTrigger };

// The flags combine: setMidway matters only with apart, and delays the table change until the
// faller has landed. For a compound faller, fallerLayer is the lower box's alone, and expectMeet
// is about its sibling holding the body up.
struct LayerCase {
  const char* label;
  Faller faller;
  int fallerLayer;
  int floorLayer;
  bool apart;       // the table keeps the two layers from meeting
  bool setMidway;   // the table changes after the faller already touches
  bool expectMeet;  // the floor holds it up / the trigger hears it
};

}  // namespace

// Each case gets its own world, so a table changed by one case cannot leak into the next. The
// faller has 50 steps to land or pass, then the table may change, then 50 more steps show the
// result.
TEST_F(PhysicsTest, LayerTableDecidesWhichPairsMeet) {
  const LayerCase cases[] = {
      {"default table: every layer meets", Faller::Dynamic, 3, 0, false, false, true},
      {"same layer always meets unless told", Faller::Dynamic, 2, 2, false, false, true},
      {"layers apart: falls through the floor", Faller::Dynamic, 1, 0, true, false, false},
      {"a layer apart from itself", Faller::Dynamic, 4, 4, true, false, false},
      {"set apart while resting: falls then", Faller::Dynamic, 1, 0, true, true, false},
      {"compound child apart, its sibling holds the body", Faller::CompoundChild, 1, 0, true, false, true},
      {"trigger apart from the body's layer hears nothing", Faller::OverTrigger, 1, 2, true, false, false},
      {"trigger on a meeting layer hears the body", Faller::OverTrigger, 1, 2, false, false, true},
      {"kinematic mover apart from the trigger's layer", Faller::KinematicIntoTrigger, 1, 2, true, false, false},
      {"kinematic mover meeting the trigger's layer", Faller::KinematicIntoTrigger, 1, 2, false, false, true},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.label);
    World w(types);
    PhysicsWorld& phys = PhysicsWorld::Of(w);
    // Positions are given in world space even for a child: "high" at 2.5 under a faller at 1 sits
    // 1.5 above it.
    auto thing = [&](const char* name, Vec3 at, SceneObject* parent = nullptr) -> SceneObject& {
      SceneObject& o = w.CreateObject(name, parent);
      o.transform().SetPosition(at);
      return o;
    };
    const bool triggerFloor = c.faller == Faller::OverTrigger || c.faller == Faller::KinematicIntoTrigger;
    SceneObject& floorObj = thing("floor", {0, -0.5f, 0});
    auto& floor = floorObj.AddComponent<BoxCollider>();
    floor.SetSize({20, 1, 20});
    floor.SetIsTrigger(triggerFloor);
    floor.SetLayer(c.floorLayer);
    Listener& floorHeard = floorObj.AddComponent<Listener>();

    // The floor's top is at y = 0, so a unit box starting at 1 drops half a unit and rests at 0.5.
    // The kinematic mover starts higher, clear of the trigger, and is moved into it.
    SceneObject& faller = thing("faller", {0, c.faller == Faller::KinematicIntoTrigger ? 5.0f : 1.0f, 0});
    BoxCollider* low = nullptr;
    if (c.faller == Faller::CompoundChild) {
      low = &thing("low", {0, 1, 0}, &faller).AddComponent<BoxCollider>();
      auto& high = thing("high", {0, 2.5f, 0}, &faller).AddComponent<BoxCollider>();
      // The upper box shares the floor's layer, which still meets itself, so it can hold the body
      // after the lower box has passed through.
      high.SetLayer(c.floorLayer);
    } else {
      low = &faller.AddComponent<BoxCollider>();
    }
    low->SetLayer(c.fallerLayer);
    auto& body = faller.AddComponent<Rigidbody>();
    body.SetIsKinematic(c.faller == Faller::KinematicIntoTrigger);

    // Set before the first step, so the pair never gets to touch under the old table.
    if (c.apart && !c.setMidway) phys.SetLayersMeet(c.fallerLayer, c.floorLayer, false);
    // Moving the parent carries both children along, to y = 3 and 4.5, so the whole body begins
    // above the floor.
    if (c.faller == Faller::CompoundChild) faller.transform().SetPosition({0, 3, 0});
    for (int i = 0; i < 50; ++i) {
      // The mover goes from 5 down to -4.8 in steps of 0.2. It overlaps the floor, which spans -1
      // to 0, while its centre is between 0.5 and -1.5, so it stays inside for several steps and
      // cannot jump across.
      if (c.faller == Faller::KinematicIntoTrigger) faller.transform().SetPosition({0, 5.0f - i * 0.2f, 0});
      w.Step(Time::kFixedDeltaTime);
    }
    if (c.setMidway) {
      // Without this check, a box that never landed would pass the later fall test for the wrong
      // reason.
      ASSERT_NEAR(faller.transform().position().y, 0.5f, 0.05f) << "rests before the table changes";
      phys.SetLayersMeet(c.fallerLayer, c.floorLayer, false);
    }
    for (int i = 0; i < 50; ++i) w.Step(Time::kFixedDeltaTime);
    EXPECT_EQ(phys.LayersMeet(c.fallerLayer, c.floorLayer), !c.apart);
    EXPECT_EQ(phys.LayersMeet(c.floorLayer, c.fallerLayer), !c.apart) << "the table is symmetric";

    if (triggerFloor) {
      // The overlap lasts many steps but must be heard once.
      EXPECT_EQ(floorHeard.triggers.size(), c.expectMeet ? 1u : 0u);
    } else if (c.faller == Faller::CompoundChild) {
      // Held by the upper box only (1.5 above the body), the lower one sunk into the floor.
      EXPECT_NEAR(faller.transform().position().y, -1.0f, 0.05f);
      for (const Collision& hit : floorHeard.collisions) EXPECT_EQ(hit.collider.get()->gameObject().name(), "high");
      EXPECT_EQ(floorHeard.collisions.size(), 1u);
    } else if (c.expectMeet) {
      EXPECT_NEAR(faller.transform().position().y, 0.5f, 0.05f);
      EXPECT_EQ(floorHeard.collisions.size(), 1u);
    } else {
      EXPECT_LT(faller.transform().position().y, -1.0f) << "passed through the floor";
      // The listener keeps its list for the whole case, so the landing before a midway change
      // still counts as one.
      EXPECT_EQ(floorHeard.collisions.size(), c.setMidway ? 1u : 0u) << "only the touch before the change";
    }
  }
}

// The table is set first and left alone afterwards, so the collider's own change of layer is what
// parts the pair. The box rests on layer 0 until then, and must start to fall although it was
// already lying still.
TEST_F(PhysicsTest, ChangingAColliderLayerTakesEffectAtTheNextStep) {
  physics->SetLayersMeet(0, 5, false);
  Ground();
  SceneObject& box = Thing("box", {0, 0.5f, 0}, Motion::Dynamic, false);
  box.GetComponent<Rigidbody>()->SetUseGravity(true);
  Steps(20);
  ASSERT_NEAR(box.transform().position().y, 0.5f, 0.05f);
  box.GetComponent<BoxCollider>()->SetLayer(5);
  Steps(40);
  EXPECT_LT(box.transform().position().y, -1.0f);
}

TEST_F(PhysicsTest, LayerOutsideTheTableIsRefusedWithAnError) {
  log::Clear();
  // kLayers is one past the last valid layer and -1 is just below the first, so both ends of the
  // range are tried.
  physics->SetLayersMeet(0, PhysicsWorld::kLayers, false);
  physics->SetLayersMeet(-1, 0, false);
  EXPECT_EQ(log::Count("SetLayersMeet: layers", LogLevel::Error), 2u);
  // A refused call must leave the table as it was: every layer still meets layer 0. Asking about a
  // layer outside the table answers false and not the default true.
  for (int a = 0; a < PhysicsWorld::kLayers; ++a) EXPECT_TRUE(physics->LayersMeet(a, 0));
  EXPECT_FALSE(physics->LayersMeet(0, PhysicsWorld::kLayers));
}

namespace {

// What happens to a resting pair between two looks at how often it was heard.
enum class Then { StayPut, LiftApartAndBack, DisableAndEnable, OffAndOnAtOnce, RefreshIgnores, IgnoreAndMeetAgain };

// heardAfter includes the landing that each case begins with, so 1 means nothing new was heard and
// 2 means one fresh touch.
struct TouchCase {
  const char* label;
  Then then;
  bool compound;      // the box is the lower child of a two-box body
  size_t heardAfter;  // collisions heard by the box from the start
};

}  // namespace

// Each case lands the box, disturbs the pair in one way, and then counts again. Separation, or
// switching the collider off, must end the remembered touch; merely resting or refreshing pairs
// must not.
TEST_F(PhysicsTest, ATouchIsHeardOnceUntilThePairSeparates) {
  const TouchCase cases[] = {
      {"resting for many steps", Then::StayPut, false, 1},
      {"lifted apart and set down again", Then::LiftApartAndBack, false, 2},
      {"collider off and on while touching", Then::DisableAndEnable, false, 2},
      {"collider off and on with no step between", Then::OffAndOnAtOnce, false, 2},
      {"pairs refreshed by an ignore of another pair", Then::RefreshIgnores, false, 1},
      {"ignored, then meeting again after it fell through", Then::IgnoreAndMeetAgain, false, 2},
      {"compound: resting for many steps", Then::StayPut, true, 1},
      {"compound: lifted apart and set down again", Then::LiftApartAndBack, true, 2},
      {"compound: collider off and on while touching", Then::DisableAndEnable, true, 2},
      {"compound: collider off and on with no step between", Then::OffAndOnAtOnce, true, 2},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.label);
    World w(types);
    SceneObject& ground = w.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    auto& floor = ground.AddComponent<BoxCollider>();
    floor.SetSize({20, 1, 20});
    SceneObject& far = w.CreateObject("far");
    far.transform().SetPosition({0, 50, 0});
    // Far out of reach at y = 50, this box serves only as the other half of an ignore that has
    // nothing to do with the floor.
    auto& farBox = far.AddComponent<BoxCollider>();

    SceneObject& box = w.CreateObject("box");
    box.transform().SetPosition({0, 0.5f, 0});
    BoxCollider* touching = nullptr;
    if (c.compound) {
      SceneObject& lowObj = w.CreateObject("low", &box);
      // The lower child keeps the parent's position, so it rests at the same height as the single
      // box; the upper one, 3 units above, stays clear of the floor.
      touching = &lowObj.AddComponent<BoxCollider>();
      SceneObject& highObj = w.CreateObject("high", &box);
      highObj.transform().SetLocalPosition({0, 3, 0});
      highObj.AddComponent<BoxCollider>();
    } else {
      touching = &box.AddComponent<BoxCollider>();
    }
    auto& body = box.AddComponent<Rigidbody>();
    // In a compound the listener goes on the child that touches, not on the body's object, since
    // events reach the collider's own object.
    Listener& heard = touching->gameObject().AddComponent<Listener>();
    auto steps = [&](int n) {
      for (int i = 0; i < n; ++i) w.Step(Time::kFixedDeltaTime);
    };
    steps(30);
    ASSERT_EQ(heard.collisions.size(), 1u) << "landed";
    switch (c.then) {
      case Then::StayPut: steps(200); break;
      case Then::LiftApartAndBack:
        // With gravity off and no speed the box hovers at y = 3, so the ten steps see the pair
        // truly apart before it is let down again.
        body.SetUseGravity(false);
        body.SetVelocity({0, 0, 0});
        box.transform().SetPosition({0, 3, 0});
        steps(10);
        EXPECT_EQ(heard.collisions.size(), 1u) << "apart";
        body.SetUseGravity(true);
        steps(80);
        break;
      case Then::DisableAndEnable:
        touching->SetEnabled(false);
        steps(1);
        touching->SetEnabled(true);
        steps(30);
        break;
      case Then::OffAndOnAtOnce:
        // No step runs between the two calls, so the touch must be ended by the switching itself
        // and not by a step that finds the collider off.
        touching->SetEnabled(false);
        touching->SetEnabled(true);
        steps(30);
        break;
      case Then::RefreshIgnores:
        // The ignore names the resting box but another partner; neither setting nor lifting it may
        // make the floor contact sound new.
        IgnoreCollisions(*touching, farBox);
        steps(30);
        IgnoreCollisions(*touching, farBox, false);
        steps(30);
        break;
      case Then::IgnoreAndMeetAgain:
        IgnoreCollisions(*touching, floor);
        steps(30);
        IgnoreCollisions(*touching, floor, false);
        // The box has fallen through by now. It is put back with its underside exactly at the
        // floor's top, without gravity or speed, so the new touch comes from the placement and not
        // from another fall.
        body.SetUseGravity(false);
        body.SetVelocity({0, 0, 0});
        box.transform().SetPosition({0, 0.5f, 0});
        steps(5);
        break;
    }
    EXPECT_EQ(heard.collisions.size(), c.heardAfter);
    for (const Collision& hit : heard.collisions) {
      EXPECT_EQ(hit.collider.get(), &floor);
      // A repeated touch must carry contact points just as the first one does.
      EXPECT_FALSE(hit.contacts.empty());
    }
  }
}
