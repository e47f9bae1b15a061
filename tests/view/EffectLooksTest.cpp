/*
 * Checks how EffectPainter matches the objects of a world to a table of looks, using components
 * and painters made up for the test. EffectScene registers the types, creates the world and builds
 * a table whose painters log each call and add one sphere, so a test can read both who was drawn
 * and in what order. Tests create objects, step the world once and then ask a painter for solid
 * parts, glow parts or the objects whose meshes it replaces. The last tests cover fracture pieces,
 * which are drawn as chunks without any look naming them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Fracture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/MeshRenderer.h"
#include "engine/view/EffectPainter.h"

namespace {
using engine::Parts;
using engine::SceneObject;

// Behaviours of a game the engine does not know.
struct Bolt : engine::Behaviour {
  static void Describe(engine::TypeBuilder<Bolt>&) {}
};
struct Flare : engine::Behaviour {
  static void Describe(engine::TypeBuilder<Flare>&) {}
};

// Each painter notes whom it drew and leaves one sphere.
struct EffectScene {
  engine::TypeRegistry types;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> calls;
  std::vector<engine::EffectLook> looks;

  EffectScene() {
    // All types are registered before the world is made from them. The looks find components by
    // these registered names, so the strings must match the ones in the table below.
    engine::RegisterEngineTypes(types);
    types.Register<Bolt>("Bolt");
    types.Register<Flare>("Flare");
    world = std::make_unique<engine::World>(types);
    // A factory: it returns a painter that remembers its label, so one piece of code serves three
    // table entries and the log still tells them apart.
    auto painter = [this](std::string what) {
      return [this, what](const SceneObject& o, float, Parts& out) {
        calls.push_back(what + " " + o.name());
        engine::FigurePart part;
        part.shape = engine::FigurePart::Shape::Sphere;
        out.push_back(part);
      };
    };
    // The order matters, as the first match wins. Flare has no solid painter, so the solid pass
    // has nothing to call for it.
    looks = {{"Bolt", true, painter("bolt solid"), painter("bolt glow")},
             {"Flare", false, nullptr, painter("flare glow")}};
  }
  SceneObject& Make(const std::string& name) { return world->CreateObject(name); }
};

TEST(EffectLooks, AnObjectIsPaintedByTheLookThatNamesItsComponent) {
  EffectScene s;
  SceneObject& bolt = s.Make("bolt");
  bolt.AddComponent<Bolt>();
  SceneObject& flare = s.Make("flare");
  flare.AddComponent<Flare>();
  SceneObject& both = s.Make("both");
  // Flare is added first but Bolt is listed first in the table, so this object shows that the
  // order of the table decides and not that of the components.
  both.AddComponent<Flare>();
  both.AddComponent<Bolt>();
  s.Make("plain").AddComponent<engine::MeshRenderer>();
  SceneObject& off = s.Make("off");
  off.AddComponent<Bolt>();
  off.SetActive(false);
  s.world->Step(1.0f / 60);

  const engine::EffectPainter painter(s.looks);
  Parts solid, glow;
  painter.CollectSolid(*s.world, 0, solid);
  // `calls` keeps growing over both passes: two solid entries, then three glow entries, each pass
  // in the order the objects were created.
  painter.CollectGlow(*s.world, 0, glow);
  // One look per object, the first listed that names one of its components; inactive objects are not drawn.
  EXPECT_EQ(s.calls, (std::vector<std::string>{"bolt solid bolt", "bolt solid both", "bolt glow bolt",
                                               "flare glow flare", "bolt glow both"}));
  EXPECT_EQ(solid.size(), 2u);
  EXPECT_EQ(glow.size(), 3u);
}

TEST(EffectLooks, OnlyALookThatReplacesMeshesHidesThemAndThoseUnderThem) {
  EffectScene s;
  SceneObject& bolt = s.Make("bolt");
  bolt.AddComponent<Bolt>();
  SceneObject& ball = s.world->CreateObject("ball", &bolt);
  ball.AddComponent<engine::MeshRenderer>();
  SceneObject& flare = s.Make("flare");
  flare.AddComponent<Flare>();
  flare.AddComponent<engine::MeshRenderer>();
  SceneObject& plain = s.Make("plain");
  plain.AddComponent<engine::MeshRenderer>();
  s.world->Step(1.0f / 60);

  std::unordered_set<const SceneObject*> replaced;
  engine::EffectPainter(s.looks).Replaced(*s.world, replaced);
  // The bolt is in the set although it has no mesh itself; the object carrying the look is always
  // listed, with the mesh below it. The flare has a look and a mesh but its entry says false, so
  // it stays visible.
  EXPECT_EQ(replaced, (std::unordered_set<const SceneObject*>{&bolt, &ball}));
}

TEST(EffectLooks, ALooseFracturePieceNoLookNamesIsAChunk) {
  EffectScene s;
  // Both objects have the same components, a collider and a body, and differ in name alone. Only
  // the one with "piece" in its name becomes a chunk.
  for (const char* name : {"Crate piece 1", "Crate shard"}) {
    SceneObject& o = s.Make(name);
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<engine::Rigidbody>();
  }
  // This one would pass as a chunk too, but a look names its Bolt. The look wins and the object is
  // drawn once, not twice.
  SceneObject& claimed = s.Make("Bolt piece");
  claimed.AddComponent<engine::BoxCollider>();
  claimed.AddComponent<engine::Rigidbody>();
  claimed.AddComponent<Bolt>();
  s.world->Step(1.0f / 60);

  Parts solid;
  engine::EffectPainter(s.looks).CollectSolid(*s.world, 0, solid);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"bolt solid Bolt piece"}));
  ASSERT_EQ(solid.size(), 2u) << "one chunk for the loose piece, one part from the bolt's look";
  EXPECT_EQ(solid[0].shape, engine::FigurePart::Shape::Box);
  EXPECT_EQ(solid[1].shape, engine::FigurePart::Shape::Sphere);
}

// The chunks of a broken crate, as the window colours them: each its own shade of the chunk
// colour, and the same shades in every run, wherever in memory the pieces happen to live.
std::vector<engine::Color> CrateChunkColours(EffectScene& s) {
  SceneObject& crate = s.Make("Crate");
  crate.transform().SetLocalScale({2, 2, 2});
  crate.AddComponent<engine::BoxCollider>();
  crate.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
  // Demolish breaks the crate into pieces, and the step that follows lets the world take them up
  // before they are painted.
  crate.AddComponent<engine::Fracture>().Demolish();
  s.world->Step(1.0f / 60);
  Parts solid;
  engine::EffectPainter(s.looks).CollectSolid(*s.world, 0, solid);
  std::vector<engine::Color> colours;
  // The colours stay in painting order, so comparing two such lists also checks that each piece
  // keeps its place and not merely that the same shades turn up.
  for (const auto& part : solid) colours.push_back(part.color);
  return colours;
}

TEST(EffectLooks, BrokenPiecesKeepTheirShadesFromRunToRun) {
  EffectScene first;
  const std::vector<engine::Color> shades = CrateChunkColours(first);
  // Eight pieces are expected, and the broken crate itself adds no part.
  ASSERT_EQ(shades.size(), 8u);
  std::set<std::vector<float>> distinct;
  for (const auto& c : shades) distinct.insert({c.r, c.g, c.b});
  // Two different shades are enough here; some pieces may share one.
  EXPECT_GT(distinct.size(), 1u) << "the pieces are not all one flat colour";
  for (int run = 0; run < 2; ++run) {
    EffectScene again;  // alive beside the first, so its pieces sit elsewhere in memory
    std::vector<std::unique_ptr<int[]>> clutter;
    // The blocks are allocated before the crate is made, one in the first run and eight in the
    // second, so the pieces land at different addresses each time. A shade derived from a pointer
    // would then change.
    for (int k = 0; k <= run * 7; ++k) clutter.push_back(std::make_unique<int[]>(64));
    EXPECT_EQ(CrateChunkColours(again), shades) << "run " << run;
  }
}

}  // namespace
