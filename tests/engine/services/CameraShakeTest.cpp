#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Camera.h"
#include "engine/services/CameraShake.h"
#include "engine/services/RenderTypes.h"
#include "engine/services/VirtualCameraRig.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// A camera rig behind a standing target, looking along +z, so the shake's sideways axis is x.
struct ShakeRig {
  TypeRegistry types;
  std::unique_ptr<World> world;
  Camera* main = nullptr;
  SceneObject* target = nullptr;
  VirtualCameraRig* rig = nullptr;
  ShakeRig() {
    RegisterPhysicsTypes(types);
    RegisterRenderTypes(types);
    world = std::make_unique<World>(types);
    SceneObject& cam = world->CreateObject("Main Camera");
    cam.SetTag(Camera::kMainCameraTag);
    main = &cam.AddComponent<Camera>();
    target = &world->CreateObject("target");
    target->transform().SetPosition({0, 0, 10});
    rig = &world->CreateObject("vcam").AddComponent<VirtualCameraRig>();
    rig->follow = target;
    rig->followOffset = {0, 0, -6};
    world->Step(kFrame);
  }
  // The main camera's way off the rig, frame by frame.
  std::vector<Vec3> Offsets(int frames) {
    std::vector<Vec3> out;
    for (int i = 0; i < frames; ++i) {
      world->Step(kFrame);
      out.push_back(main->transform().position() - rig->transform().position());
    }
    return out;
  }
};

float Largest(const std::vector<Vec3>& offsets, int from, int to) {
  float m = 0;
  for (int i = from; i < to; ++i) m = std::max(m, glm::length(offsets[i]));
  return m;
}

TEST(CameraShake, MovesTheCameraOffTheRigThenSettlesBackExactly) {
  ShakeRig f;
  f.rig->Shake({0.3f, 12, 6});
  const std::vector<Vec3> off = f.Offsets(120);
  EXPECT_GT(Largest(off, 0, 10), 0.15f);
  EXPECT_LE(Largest(off, 0, 120), 0.3f * 1.3f);  // both axes together stay near the amplitude
  // It dies away: the second half-second is weaker than the first tenth, and then it is gone.
  EXPECT_LT(Largest(off, 30, 60), Largest(off, 0, 6) * 0.2f);
  EXPECT_EQ(off.back(), Vec3(0, 0, 0));
  // The rig itself keeps its place: following is not disturbed.
  EXPECT_EQ(f.rig->transform().position(), Vec3(0, 0, 4));
}

TEST(CameraShake, SameShakeGivesTheSamePathFrameForFrame) {
  ShakeRig a, b;
  a.rig->Shake({0.2f, 14, 5});
  b.rig->Shake({0.2f, 14, 5});
  EXPECT_EQ(a.Offsets(40), b.Offsets(40));
}

TEST(CameraShake, RunsInRealTimeSoAStoppedGameStillShakes) {
  ShakeRig f;
  f.world->time().timeScale = 0;
  f.rig->Shake({0.3f, 12, 6});
  const std::vector<Vec3> off = f.Offsets(120);
  EXPECT_GT(Largest(off, 0, 10), 0.15f);
  EXPECT_EQ(off.back(), Vec3(0, 0, 0));
}

TEST(CameraShake, NeverCarriesTheCameraIntoStaticScenery) {
  // A wall 5 cm to the camera's right: a 0.4 unit shake would pass through it.
  ShakeRig f;
  SceneObject& wall = f.world->CreateObject("wall");
  wall.transform().SetPosition({1.05f, 0, 4});
  wall.AddComponent<BoxCollider>().SetSize({2, 4, 4});
  f.rig->Shake({0.4f, 12, 3});
  float leftmost = 0, rightmost = 0;
  for (const Vec3& o : f.Offsets(90)) {
    rightmost = std::max(rightmost, o.x);
    leftmost = std::min(leftmost, o.x);
  }
  EXPECT_LE(rightmost, 0.05f);
  EXPECT_LT(leftmost, -0.2f);  // away from the wall it shakes in full

  // A body in the same place is no scenery: it does not hold the camera back.
  ShakeRig g;
  SceneObject& crate = g.world->CreateObject("crate");
  crate.transform().SetPosition({1.05f, 0, 4});
  crate.AddComponent<BoxCollider>().SetSize({2, 4, 4});
  crate.AddComponent<Rigidbody>().SetUseGravity(false);
  g.rig->Shake({0.4f, 12, 3});
  float reach = 0;
  for (const Vec3& o : g.Offsets(90)) reach = std::max(reach, o.x);
  EXPECT_GT(reach, 0.2f);
}

TEST(CameraShake, WavesAddUpAndAFlatOneDoesNothing) {
  ShakeStack stack;
  stack.Add({0, 12, 6});
  EXPECT_TRUE(stack.empty());
  const ShakeWave w{0.2f, 10, 4};
  stack.Add(w);
  stack.Add(w);
  stack.Advance(0.03f);
  const Vec2 one = ShakeOffsetAt(w, 0.03f);
  EXPECT_FLOAT_EQ(stack.Offset().x, 2 * one.x);
  EXPECT_FLOAT_EQ(stack.Offset().y, 2 * one.y);
}

}  // namespace
