/*
 * Checks how a camera turns world points into pixels and back, which camera counts as the main
 * one, and how a rig moves that camera. Tests build a fresh world through a fixture, so no camera
 * or rig carries over from one case to the next. The rig tests share one loop: change the hero,
 * the rig or an animator state, step the world, then read the main camera's transform. Nothing
 * moves until a step runs, so expectations always follow one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/services/Camera.h"
#include "engine/services/CameraMatrices.h"
#include "engine/services/RenderTypes.h"
#include "engine/services/VirtualCameraRig.h"

using namespace engine;

namespace {

// The registry is declared before the world and filled before the world is built from it. Members
// are destroyed in reverse order, so the world goes first and never outlives its registry.
struct CameraFixture {
  TypeRegistry types;
  std::unique_ptr<World> world;
  CameraFixture() {
    RegisterAnimationTypes(types);
    RegisterRenderTypes(types);
    world = std::make_unique<World>(types);
  }
  // A null tag leaves the object untagged, which the main camera cases rely on.
  Camera& MakeCamera(const char* name, const char* tag = nullptr) {
    SceneObject& o = world->CreateObject(name);
    if (tag) o.SetTag(tag);
    return o.AddComponent<Camera>();
  }
};

// The tolerance is absolute and applies to each component by itself, so callers choose it in the
// unit they compare: pixels, world units or depth.
void ExpectNear(Vec3 got, Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(CameraProjection, KnownPointsLandOnKnownPixels) {
  struct Case {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    float fov;
    Vec2 screen;
    Vec3 point;
    Vec3 want;  // pixels from the bottom-left, depth
  };
  // With a 90 degree field the view at depth d spans d up and down, d * aspect left and right.
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, 90, {1080, 1920}, {0, 0, 10}, {540, 960, 10}},
      {"top edge", {0, 0, 0}, {0, 0, 0}, 90, {1080, 1920}, {0, 10, 10}, {540, 1920, 10}},
      {"quarter up from the bottom", {0, 0, 0}, {0, 0, 0}, 90, {1080, 1920}, {0, -5, 10}, {540, 480, 10}},
      {"right edge", {0, 0, 0}, {0, 0, 0}, 90, {1080, 1920}, {5.625f, 0, 10}, {1080, 960, 10}},
      {"left quarter", {0, 0, 0}, {0, 0, 0}, 90, {1080, 1920}, {-2.8125f, 0, 10}, {270, 960, 10}},
      {"landscape screen", {0, 0, 0}, {0, 0, 0}, 90, {1920, 1080}, {0, 10, 10}, {960, 1080, 10}},
      {"60 degree field",
       {0, 0, 0},
       {0, 0, 0},
       60,
       {1080, 1920},
       {0, 10 * std::tan(glm::radians(30.0f)), 10},
       {540, 1920, 10}},
      {"moved camera", {3, 4, 5}, {0, 0, 0}, 90, {1080, 1920}, {3, 4, 7}, {540, 960, 2}},
      // Turned to face +x, its right hand points along -z.
      {"turned 90 about y", {0, 0, 0}, {0, 90, 0}, 90, {1080, 1920}, {10, 0, 0}, {540, 960, 10}},
      {"turned, right edge", {0, 0, 0}, {0, 90, 0}, 90, {1080, 1920}, {10, 0, -5.625f}, {1080, 960, 10}},
      {"behind: negative depth", {0, 0, 0}, {0, 0, 0}, 90, {1080, 1920}, {0, 0, -4}, {540, 960, -4}},
  };
  // Worked case "left quarter": at depth 10 the half width is 10 * 1080 / 1920 = 5.625, so x =
  // -2.8125 lies half way to the left edge and lands on (-0.5 + 1) / 2 * 1080 = 270.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraFixture f;
    Camera& cam = f.MakeCamera("cam");
    cam.transform().SetPosition(c.cameraPosition);
    cam.transform().SetEulerAngles(c.cameraEuler);
    cam.fieldOfView = c.fov;
    cam.SetScreenSize(c.screen);
    const Vec3 screen = cam.WorldToScreenPoint(c.point);
    ExpectNear(screen, c.want, 0.05f);
    // The depth in screen.z is what makes the way back possible: a pixel alone gives only a ray.
    // The case behind the camera makes the round trip too, with depth -4.
    ExpectNear(cam.ScreenToWorldPoint(screen), c.point, 1e-3f);
    // The matrices the window draws with (and the trace records) land the point on the same
    // pixel; behind the camera they give a negative w, which clipping drops.
    const glm::vec4 clip = CameraViewProjection(cam, c.screen) * glm::vec4(c.point, 1);
    // The checks below divide by w and expect a point inside the depth range, which holds only for
    // points ahead, so the case behind stops here.
    if (c.want.z < 0) {
      EXPECT_LT(clip.w, 0);
      continue;
    }
    // For a perspective projection w is the distance along the view direction, so it has to match
    // the depth that WorldToScreenPoint reported.
    EXPECT_NEAR(clip.w, c.want.z, 1e-3f);
    // After the division x and y run from -1 to 1 across the screen. In "quarter up from the
    // bottom" y is -5 / 10 = -0.5, which gives 0.25 * 1920 = 480.
    EXPECT_NEAR((clip.x / clip.w + 1) / 2 * c.screen.x, c.want.x, 0.05f);
    EXPECT_NEAR((clip.y / clip.w + 1) / 2 * c.screen.y, c.want.y, 0.05f);
    EXPECT_GT(clip.z / clip.w, -1) << "inside the depth range";
    EXPECT_LT(clip.z / clip.w, 1) << "inside the depth range";
  }
}

// Authored values a camera cannot show through (no field, a far plane before the near one)
// still give a finite projection that keeps what is ahead in front.
TEST(CameraProjection, DegenerateLensesStillGiveFiniteMatrices) {
  const struct {
    const char* name;
    float fov, nearPlane, farPlane;
  } cases[] = {{"no field of view", 0, 0.3f, 100},
               {"no near plane", 60, 0, 100},
               {"far before near", 60, 5, 1},
               {"a full turn", 360, 0.3f, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CameraFixture f;
    Camera& cam = f.MakeCamera("cam");
    cam.fieldOfView = c.fov;
    cam.nearClipPlane = c.nearPlane;
    cam.farClipPlane = c.farPlane;
    const glm::mat4 m = CameraViewProjection(cam, {1080, 1920});
    // glm stores matrices by column, so k / 4 picks the column and k % 4 the row. One infinite or
    // NaN entry would spoil each point multiplied by it.
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(m[k / 4][k % 4])) << "entry " << k;
    const glm::vec4 ahead = m * glm::vec4(0, 0, 10, 1);
    EXPECT_GT(ahead.w, 0);
    EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-5f);
  }
}

TEST(CameraProjection, LookingDownAtATargetCentresIt) {
  CameraFixture f;
  Camera& cam = f.MakeCamera("cam");
  cam.transform().SetPosition({0, 5, -10});
  cam.transform().LookAt({0, 0, 0});
  // The screen is left at its default of 1080 by 1920, so the centre is (540, 960). The depth is
  // the straight distance to the target, the root of 5 * 5 + 10 * 10.
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {540, 960, std::sqrt(125.0f)});
  const Vec3 above = cam.WorldToScreenPoint({0, 1, 0});
  EXPECT_GT(above.y, 960);  // y grows upwards
  EXPECT_NEAR(above.x, 540, 1e-3);
  EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, 540);
}

TEST(CameraProjection, DefaultScreenIsPortraitAndDegenerateSizesStayFinite) {
  CameraFixture f;
  Camera& cam = f.MakeCamera("cam");
  EXPECT_EQ(cam.screenSize(), Vec2(1080, 1920));
  // Zero and negative sizes both come out as 1, which keeps the aspect ratio and the pixel mapping
  // free of a division by zero.
  cam.SetScreenSize({0, -5});
  EXPECT_EQ(cam.screenSize(), Vec2(1, 1));
  // Depth is 0 here, so a plain perspective division would give infinity. Only finiteness is asked
  // for, since no particular pixel is right for such a point.
  const Vec3 onPlane = cam.WorldToScreenPoint({1, 1, 0});  // on the camera plane
  EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y));
}

TEST(MainCamera, TaggedEnabledCameraFirstThenAnyCamera) {
  struct Case {
    const char* name;
    // A lambda without captures converts to a plain function pointer, so each case can carry its
    // own scene.
    void (*setup)(CameraFixture&);
    const char* want;  // object name, or null
  };
  const Case cases[] = {
      {"none", [](CameraFixture&) {}, nullptr},
      {"tagged wins over an earlier one",
       [](CameraFixture& f) {
         f.MakeCamera("first");
         f.MakeCamera("main", "MainCamera");
       },
       "main"},
      {"no tag: the first",
       [](CameraFixture& f) {
         f.MakeCamera("first");
         f.MakeCamera("second");
       },
       "first"},
      {"disabled tagged camera is skipped",
       [](CameraFixture& f) {
         f.MakeCamera("first");
         f.MakeCamera("main", "MainCamera").SetEnabled(false);
       },
       "first"},
      {"tagged camera on an inactive object is skipped",
       [](CameraFixture& f) {
         f.MakeCamera("main", "MainCamera").gameObject().SetActive(false);
         f.MakeCamera("other");
       },
       "other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraFixture f;
    c.setup(f);
    Camera* main = Camera::Main(*f.world);
    if (!c.want) {
      EXPECT_EQ(main, nullptr);
    } else {
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(main->gameObject().name(), c.want);
    }
  }
}

// The base constructor runs first, so the world exists when the objects are made. No step is taken
// here: the first placement of the camera happens in the test's own first step.
struct RigFixture : CameraFixture {
  Camera* main = nullptr;
  SceneObject* hero = nullptr;
  VirtualCameraRig* rig = nullptr;
  RigFixture() {
    main = &MakeCamera("Main Camera", "MainCamera");
    hero = &world->CreateObject("hero");
    rig = &world->CreateObject("vcam").AddComponent<VirtualCameraRig>();
    rig->follow = hero;
    rig->lookAt = hero;
    rig->followOffset = {0, 3, -6};
  }
  // One sixteenth of a second is exact in binary floating point, so 16 frames add up to exactly 1
  // s and blend times can be checked without drift.
  void Step(float dt = 0.0625f) { world->Step(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // One minus the cosine of the angle between the view direction and the hero: 0 when facing it, 2
  // when facing away. The camera and the hero must not share a position, or the direction cannot
  // be normalized.
  float FacingError() const {
    const Vec3 to = glm::normalize(hero->transform().position() - main->transform().position());
    return 1 - glm::dot(main->transform().forward(), to);
  }
};

TEST(CameraRig, FollowsAndLooksAtItsTarget) {
  RigFixture f;
  for (int i = 0; i < 5; ++i) {
    // The hero moves before the step, so the camera must catch up within the same frame. A rig one
    // frame late would be off by about 1.12 units, the length of this move.
    f.hero->transform().TranslateWorld({0.5f, 0, 1});
    f.Step();
    ExpectNear(f.main->transform().position(), f.hero->transform().position() + Vec3{0, 3, -6});
    EXPECT_NEAR(f.FacingError(), 0, 1e-5);
  }
}

TEST(CameraRig, HoldsStillOnceTheFollowTargetIsClearedButKeepsLooking) {
  RigFixture f;
  f.Step();
  EXPECT_TRUE(CallOp(*f.rig, "ClearFollow"));
  const Vec3 held = f.main->transform().position();
  const Quat before = f.main->transform().rotation();
  for (int i = 0; i < 10; ++i) {
    f.hero->transform().TranslateWorld({1, 0, 2});
    f.Step();
  }
  ExpectNear(f.main->transform().position(), held, 1e-6f);
  EXPECT_NEAR(f.FacingError(), 0, 1e-5);
  // A quaternion and its negative are the same turn, hence the absolute value. The dot is the
  // cosine of half the angle, so below 0.999 means a turn of more than about 5 degrees.
  EXPECT_LT(std::abs(glm::dot(before, f.main->transform().rotation())), 0.999f);  // it turned

  f.rig->lookAt = nullptr;  // no targets at all: nothing moves
  const Quat turned = f.main->transform().rotation();
  f.hero->transform().TranslateWorld({5, 0, 0});
  f.Step();
  EXPECT_NEAR(std::abs(glm::dot(turned, f.main->transform().rotation())), 1, 1e-6);
}

TEST(CameraRig, DestroyedTargetCountsAsCleared) {
  RigFixture f;
  f.Step();
  const Vec3 held = f.main->transform().position();
  // The rig's follow and lookAt are not cleared by hand, so the rig itself has to notice that its
  // target has gone.
  f.world->Destroy(*f.hero);
  f.Step();
  f.Step();
  ExpectNear(f.main->transform().position(), held, 1e-6f);
}

TEST(CameraRig, DampingClosesTheGapOverTime) {
  RigFixture f;
  f.rig->damping = 0.25f;
  f.Step();  // the first frame places the camera exactly
  ExpectNear(f.main->transform().position(), Vec3{0, 3, -6});
  f.hero->transform().SetPosition({0, 0, 10});
  // The hero's new z of 10 plus the offset of -6. The camera starts at z = -6, so the gap to close
  // is 10 units.
  const Vec3 goal{0, 3, 4};
  float last = Distance(f.main->transform().position(), goal);
  for (int i = 0; i < 48; ++i) {
    f.Step();
    const float d = Distance(f.main->transform().position(), goal);
    // Strictly smaller each frame: a stalled camera fails. The 48 frames make 3 s, twelve times
    // the damping value, by which time the gap must be under 0.01.
    EXPECT_LT(d, last);
    last = d;
  }
  EXPECT_LT(last, 0.01f);
}

TEST(CameraRig, HighestPriorityRigDrivesTheMainCamera) {
  RigFixture f;
  auto& other = f.world->CreateObject("vcam2").AddComponent<VirtualCameraRig>();
  other.follow = f.hero;
  other.followOffset = {0, 10, 0};
  // Neither rig has been given a priority yet, and the one created first drives.
  f.Step();
  EXPECT_TRUE(f.rig->isDriving());
  ExpectNear(f.main->transform().position(), {0, 3, -6});
  other.priority = 1;
  f.Step();
  EXPECT_FALSE(f.rig->isDriving());
  ExpectNear(f.main->transform().position(), {0, 10, 0});
}

// With move false the offset is ignored, as the "shake" state below shows. The blend is in
// seconds, and 0 means a cut.
AnimatorState CameraState(const char* name, bool move, Vec3 offset, float blend) {
  AnimatorState s;
  s.name = name;
  s.loop = true;
  s.moveCamera = move;
  s.cameraOffset = offset;
  s.blend = blend;
  return s;
}

TEST(CameraRig, AnimatorStatesBlendTheOffsetByName) {
  RigFixture f;
  AnimatorController controller;
  controller.states = {CameraState("wide", true, {0, 8, -12}, 0), CameraState("close", true, {0, 2, -4}, 1.0f),
                       CameraState("shake", false, {}, 0)};
  ASSERT_EQ(controller.Validate(), "");
  // The animator sits on the rig's own object, and its states change that rig's followOffset. It
  // is given the controller's address, so the controller must stay alive while the world steps.
  auto& animator = f.rig->gameObject().AddComponent<Animator>();
  animator.controller = &controller;

  f.Step();  // the opening state is placed at once
  ExpectNear(f.rig->followOffset, {0, 8, -12});
  ExpectNear(f.main->transform().position(), {0, 8, -12});

  EXPECT_TRUE(CallOp(animator, "Play", Arg(std::string("close"))));
  f.Frames(8);  // half of the 1 s blend: an ease in and out is halfway at the middle
  // The midpoint of the two states: (8 + 2) / 2 = 5 and (-12 - 4) / 2 = -8.
  ExpectNear(f.rig->followOffset, {0, 5, -8});
  EXPECT_TRUE(f.rig->blending());
  f.Frames(8);
  ExpectNear(f.rig->followOffset, {0, 2, -4});
  EXPECT_FALSE(f.rig->blending());
  ExpectNear(f.main->transform().position(), {0, 2, -4});

  animator.Play("shake");  // a state without a camera move keeps the current offset
  f.Frames(4);
  ExpectNear(f.rig->followOffset, {0, 2, -4});
  animator.Play("wide");  // no blend time: a cut
  f.Step();
  ExpectNear(f.rig->followOffset, {0, 8, -12});
}

}  // namespace
