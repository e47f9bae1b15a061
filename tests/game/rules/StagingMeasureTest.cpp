// The staging measure on a small scene: the HUD's safe area from its layout, where a point lands on
// the canvas, what hides it, and which objects a stop's answer acted on.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/characters/EnemyController.h"
#include "game/core/SceneContract.h"
#include "game/rules/Staging.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/level/LevelWorld.h"

using engine::Vec3;
using namespace leveltest;

namespace {

// The object must already carry a RectTransform, since the pointer is used unchecked. The rect is
// centred on anchor times canvas size plus `at`: anchor 1 of 1920 less 140 puts the middle at
// 1780, and half of 90 to either side gives 1735..1825.
void Place(engine::SceneObject& o, engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size) {
  auto* rt = o.GetComponent<engine::RectTransform>();
  rt->anchor = anchor;
  rt->anchoredPosition = at;
  rt->size = size;
}

// A director's HUD laid out as the shipped one (portrait 1080 x 1920), a camera at the origin
// looking along +z.
struct StageScene {
  StageScene() {
    kit.ThreeStops();
    kit.InstallTemplates(*lw.world);
    g = &kit.Build(*lw.world);
    Place(g->level->gameObject(), {0.5f, 1}, {0, -140}, {600, 90});         // 1735..1825
    g->level->gameObject().SetActive(false);                                // hidden still counts
    Place(*g->progressBar, {0.5f, 1}, {0, -200}, {600, 60});                // 1690..1750
    Place(g->countDown->gameObject(), {0.5f, 0.5f}, {0, -300}, {700, 40});  // 640..680
    // Only the sides of this row shape the safe area. It spans y 230..490, wholly below the
    // countdown, so the countdown's top edge is what sets the floor.
    Place(*g->btns, {0.5f, 0.5f}, {0, -600}, {1000, 260});                  // x 40..1040
    engine::SceneObject& cam = lw.world->CreateObject("Main Camera");
    // The camera's transform is left at its default, which is what puts the eye at the origin
    // looking along +z; the expected canvas positions in the cases below depend on it.
    cam.SetTag(engine::Camera::kMainCameraTag);
    cam.AddComponent<engine::Camera>().fieldOfView = 60;
  }

  // A collider without a Rigidbody counts as scenery by default. Tests turn a box into something
  // else afterwards by adding a body or making its collider a trigger.
  engine::SceneObject& Box(const std::string& name, Vec3 at, Vec3 size) {
    engine::SceneObject& o = lw.world->CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
  }
  // A point has no collider, so it can neither hide another object nor hold a point inside itself.
  engine::SceneObject& Point(const std::string& name, Vec3 at, const char* tag = "Untagged") {
    engine::SceneObject& o = lw.world->CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    return o;
  }
  // The safe area is worked out afresh on each call. If there is none, the check fails but the
  // test goes on with an empty Staged, so the missing optional is never dereferenced.
  staging::Staged Measure(const engine::SceneObject& o) {
    const auto area = staging::SafeAreaOf(*lw.world);
    EXPECT_TRUE(area);
    return area ? staging::Measure(*lw.world, o, *area) : staging::Staged{};
  }

  LevelWorld lw;
  LevelKit kit;
  Gameplay* g = nullptr;
};

TEST(StagingMeasure, TheSafeAreaLiesBetweenTheTopRowAndTheCountdownInsideTheButtonRowsMargins) {
  StageScene s;
  const auto area = staging::SafeAreaOf(*s.lw.world);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->canvas, engine::Vec2(1080, 1920));
  // The floor is the countdown's top edge, 680. The ceiling is the lower of the two bottom edges
  // in the top row: 1690 for the progress bar against 1735 for the level label.
  EXPECT_EQ(area->rect.min, engine::Vec2(40, 680));
  EXPECT_EQ(area->rect.max, engine::Vec2(1040, 1690));
}

TEST(StagingMeasure, ASceneWithoutADirectorHasNoSafeArea) {
  // A bare world, without the kit's level built into it, is all this case needs.
  LevelWorld lw;
  EXPECT_FALSE(staging::SafeAreaOf(*lw.world));
}

struct PointCase {
  const char* name;
  Vec3 at;
  bool inFront, inSafeArea;
};
// gtest picks this overload up by argument type and prints the case's name in a failure instead of
// the struct's raw bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class StagedPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(StagedPoint, LandsWhereTheCameraShowsIt) {
  const PointCase& c = GetParam();
  StageScene s;
  const staging::Staged seen = s.Measure(s.Point("target", c.at));
  EXPECT_EQ(seen.name, "target");
  EXPECT_EQ(seen.inFront, c.inFront);
  // At depth 10 one unit is 960 / 5.77, about 166 pixels, from the centre (540, 960). So x 3.2
  // lands near 1072, on the canvas but past 1040; y 5 lands near 1791, above 1690; y -2 near 627,
  // under 680; y 4 near 1625, still inside.
  EXPECT_EQ(seen.inSafeArea, c.inSafeArea);
  EXPECT_EQ(seen.hiddenBy, "");
}

// At 10 units the canvas's half height is tan(30) * 10 = 5.77 units, its half width 3.25.
INSTANTIATE_TEST_SUITE_P(StagingMeasure, StagedPoint,
                         ::testing::Values(PointCase{"StraightAhead", {0, 0, 10}, true, true},
                                           PointCase{"BehindTheCamera", {0, 0, -10}, false, false},
                                           PointCase{"PastTheRightMargin", {3.2f, 0, 10}, true, false},
                                           PointCase{"UnderTheTopRow", {0, 5, 10}, true, false},
                                           PointCase{"BehindTheCountdown", {0, -2, 10}, true, false},
                                           PointCase{"HighButClear", {0, 4, 10}, true, true}));

TEST(StagingMeasure, TheCentreOfTheCanvasIsStraightAhead) {
  StageScene s;
  const staging::Staged seen = s.Measure(s.Point("target", {0, 0, 10}));
  EXPECT_NEAR(seen.canvas.x, 540, 0.5f);
  EXPECT_NEAR(seen.canvas.y, 960, 0.5f);
}

TEST(StagingMeasure, OnlyScenerySolidsHideATarget) {
  StageScene s;
  engine::SceneObject& target = s.Point("target", {0, 1, 12});
  // The sight line climbs from the origin to (0, 1, 12), so it is at y 0.5 at the crate, 0.67 at
  // the fog and 0.75 at the wall. Each box spans that height, so what decides is the kind of
  // object and not a miss.
  engine::SceneObject& crate = s.Box("crate", {0, 1, 6}, {1, 1, 1});
  crate.AddComponent<engine::Rigidbody>();
  engine::SceneObject& fog = s.Box("fog", {0, 1, 8}, {2, 2, 0.2f});
  fog.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  EXPECT_EQ(s.Measure(target).hiddenBy, "") << "a body and a trigger between are not scenery";
  // The wall stands behind the crate and the fog as seen from the camera, so naming it also shows
  // that the search carries on past both.
  s.Box("wall", {0, 1, 9}, {4, 4, 0.5f});
  EXPECT_EQ(s.Measure(target).hiddenBy, "wall");
}

TEST(StagingMeasure, ATargetIsNotHiddenByItsOwnColliders) {
  StageScene s;
  // The box's front face is at z 11 while the measured middle is at z 12, so the sight line has to
  // enter the target's own collider to reach the point.
  engine::SceneObject& target = s.Box("target", {0, 1, 12}, {2, 2, 2});
  EXPECT_EQ(s.Measure(target).hiddenBy, "");
  EXPECT_NEAR(s.Measure(target).point.z, 12, 1e-4f) << "the middle of its collider is measured";
}

TEST(StagingMeasure, SceneryHoldsAPointInsideItsSolidOnly) {
  StageScene s;
  s.Box("wall", {0, 0, 10}, {2, 2, 2});
  s.Box("mist", {0, 0, 20}, {2, 2, 2}).GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
  // Even a kinematic body, which physics does not push about, is left out of the scenery.
  s.Box("crate", {0, 0, 30}, {2, 2, 2}).AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  // The wall fills z 9..11, so z 10.5 is inside it and z 12 below is outside. The last two points
  // are the exact middles of the mist and the crate, so only their kind can rule them out.
  const engine::Collider* held = staging::SceneryHolding(*s.lw.world, {0.5f, 0.5f, 10.5f});
  ASSERT_TRUE(held);
  EXPECT_EQ(held->gameObject().name(), "wall");
  EXPECT_FALSE(staging::SceneryHolding(*s.lw.world, {0, 0, 12}));
  EXPECT_FALSE(staging::SceneryHolding(*s.lw.world, {0, 0, 20})) << "a trigger";
  EXPECT_FALSE(staging::SceneryHolding(*s.lw.world, {0, 0, 30})) << "a body";
}

// Builds a log record by hand, so a test can feed StopStaging a chosen sequence of events without
// playing a level.
engine::RunLog::Record Fact(std::string kind, std::vector<engine::RunLog::Field> fields) {
  engine::RunLog::Record r;
  r.kind = std::move(kind);
  r.fields = std::move(fields);
  return r;
}

TEST(StagingMeasure, AStopCountsWhatItsAnswerKilledFreedAndMovedAfterTheSelection) {
  StageScene s;
  s.Point("Guard", {1, 0, 10}, contract::tag::Enemy.data()).AddComponent<EnemyController>();
  s.Point("Bystander", {-1, 0, 10}, contract::tag::Enemy.data()).AddComponent<EnemyController>();
  s.Point("Early", {-2, 0, 10}, contract::tag::Enemy.data()).AddComponent<EnemyController>();
  engine::SceneObject& keg = s.Point("Keg", {2, 0, 12}, contract::tag::Props.data());
  engine::SceneObject& crate = s.Point("Crate", {-2, 0, 12}, contract::tag::Props.data());
  s.Point("Lamp", {0, 3, 12});  // neither character nor prop
  staging::StopStaging stop;
  // Open comes before any change to the scene, because the positions found now are what later
  // movement is compared with and what ActedOn reports.
  stop.Open(*s.lw.world, 1);
  EXPECT_EQ(stop.stop(), 1);
  stop.Observe(Fact("death", {{"object", "Early"}, {"tag", "Enemy"}}));  // before the tap: not its doing
  // The selection is the dividing line: a death observed before it is ignored, one after it
  // counts. Bystander gets no death at all and so stays out of the list.
  stop.Observe(Fact("select", {{"stop", 1}}));
  stop.Observe(Fact("death", {{"object", "Guard"}, {"tag", "Enemy"}}));
  // The keg moves 2 units and is counted, the crate 0.5 and is not, so the distance that counts as
  // moved lies between the two. Both moves must happen before Close.
  keg.transform().SetPosition({2, 0, 14});        // blown away
  crate.transform().SetPosition({-2, 0, 12.5f});  // nudged
  stop.Close();
  std::vector<std::string> names;
  for (const auto& seen : stop.ActedOn()) names.push_back(seen.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Guard", "Keg"}));
  // The keg now stands at z 14, yet 12 is expected.
  EXPECT_NEAR(stop.ActedOn()[1].point.z, 12, 1e-4f) << "judged where it stood when the buttons appeared";
}

}  // namespace
