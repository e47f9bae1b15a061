/*
 * Checks the state that renderers keep for drawing: visibility, material slots, particle playback
 * and line points. Each test builds a world through RenderFixture, adds one component to an object
 * and drives it by direct calls, by operations called by name or by stepping the world. Nothing is
 * drawn; the tests read the components' own answers and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/LineRenderer.h"
#include "engine/services/MeshRenderer.h"
#include "engine/services/ParticleEffect.h"
#include "engine/services/RenderTypes.h"
#include "engine/services/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// The types are registered before the world that uses them is built. The world is declared after
// the registry and so is destroyed before it. The log is cleared last, to drop anything written
// during setup.
struct RenderFixture {
  TypeRegistry types;
  std::unique_ptr<World> world;
  RenderFixture() {
    RegisterRenderTypes(types);
    world = std::make_unique<World>(types);
    log::Clear();
  }
  template <class T>
  T& Make(const char* name = "o") {
    return world->CreateObject(name).AddComponent<T>();
  }
};

TEST(RendererVisibility, HiddenWhenDisabledOrOnAnInactiveObject) {
  RenderFixture f;
  auto& mesh = f.Make<MeshRenderer>();
  EXPECT_TRUE(mesh.visible());
  EXPECT_TRUE(CallOp(mesh, "Hide"));
  EXPECT_FALSE(mesh.visible());
  mesh.Show();
  SceneObject& parent = f.world->CreateObject("parent");
  mesh.transform().SetParent(&parent.transform());
  parent.SetActive(false);
  EXPECT_FALSE(mesh.visible());
  // The parent's inactive state hides the mesh without touching its own enabled flag.
  EXPECT_TRUE(mesh.enabled());
}

TEST(RendererMaterials, SkinSwapReplacesTheFirstSlotOnly) {
  RenderFixture f;
  auto& skin = f.Make<SkinnedMeshRenderer>();
  const Material red{"red", {1, 0, 0, 1}}, blue{"blue", {0, 0, 1, 1}}, eyes{"eyes", {0, 0, 0, 1}};
  skin.SetMaterials({red, eyes});
  skin.SetMaterial(blue);
  EXPECT_EQ(skin.material(), blue);
  ASSERT_EQ(skin.materials.size(), 2u);
  EXPECT_EQ(skin.materials[1], eyes);
  skin.SetMaterials({});
  EXPECT_EQ(skin.material(), Material{});  // no slots reads as the default material
  // With no slots left, setting the material creates the first one.
  skin.SetMaterial(red);
  EXPECT_EQ(skin.materials, std::vector<Material>{red});
}

TEST(RendererParticles, PlaysForItsDurationInGameTime) {
  struct Case {
    float timeScale;
    int framesUntilStopped;  // of 0.125 s real frames
  };
  // A frame of 0.125 s advances the effect by 0.125 s at scale 1 and by 0.0625 s at scale 0.5, so
  // one second takes 8 or 16 frames. These fractions are exact in binary, so the count cannot
  // drift by one.
  for (const Case& c : {Case{1.0f, 8}, Case{0.5f, 16}}) {
    SCOPED_TRACE(c.timeScale);
    RenderFixture f;
    f.world->time().timeScale = c.timeScale;
    auto& fx = f.Make<ParticleEffect>();  // plays on awake
    fx.duration = 1.0f;
    int frames = 0;
    while (fx.isPlaying() && frames < 100) {
      f.world->Step(0.125f);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilStopped);
    // Playing must not use up the configured duration, or a second play would be shorter.
    EXPECT_FLOAT_EQ(fx.duration, 1.0f);
  }
}

TEST(RendererParticles, PlayStopLoopAndNoAutoPlay) {
  RenderFixture f;
  SceneObject& o = f.world->CreateObject("fx");
  // The object is inactive while the component is added, so playOnAwake can be turned off before
  // the effect wakes.
  o.SetActive(false);
  auto& fx = o.AddComponent<ParticleEffect>();
  fx.playOnAwake = false;
  fx.loop = true;
  o.SetActive(true);
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  for (int i = 0; i < 40; ++i) f.world->Step(0.125f);
  EXPECT_TRUE(fx.isPlaying());  // looping: past its duration
  EXPECT_TRUE(CallOp(fx, "Stop"));
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  // Deactivating the object stops a running effect, even a looping one.
  o.SetActive(false);
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();  // an inactive effect does not start
  EXPECT_FALSE(fx.isPlaying());
}

TEST(RendererLine, PositionsAreSetInRangeAndRefusedOutside) {
  RenderFixture f;
  auto& line = f.Make<LineRenderer>("rope");
  EXPECT_EQ(line.positionCount(), 2);
  line.SetPosition(0, {1, 2, 3});
  line.SetPosition(1, {4, 5, 6});
  EXPECT_EQ(line.GetPosition(1), Vec3(4, 5, 6));
  // The indices just below and just above the valid range of a two-point line.
  for (int bad : {-1, 2}) {
    log::Clear();
    line.SetPosition(bad, {9, 9, 9});
    EXPECT_TRUE(log::Contains("line renderer on 'rope': position " + std::to_string(bad) + " is outside 0..1",
                              LogLevel::Error));
  }
  // The refused writes have left the existing points alone.
  EXPECT_EQ(line.GetPosition(0), Vec3(1, 2, 3));
  line.SetPositionCount(4);
  EXPECT_EQ(line.positionCount(), 4);
  EXPECT_EQ(line.GetPosition(3), Vec3(4, 5, 6));  // new points repeat the last one
  // A negative count is ignored and the line keeps its four points.
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 4);
}

}  // namespace
