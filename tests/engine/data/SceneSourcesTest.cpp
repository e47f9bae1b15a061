// Where the validator says a loaded object came from: the scene's own objects at their nodes,
// a template copy at its instance, and each field where content last wrote it.
#include <gtest/gtest.h>

#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;

namespace {
// Built, not awoken: lookups do not see them yet.
const SceneObject& Named(const World& world, const std::string& name) {
  // The first match in the world's order wins, which matters for names that occur in more than one
  // template copy.
  for (const auto& o : world.objects())
    if (o->name() == name) return *o;
  ADD_FAILURE() << "no " << name;
  // A reference has to be returned even after a failure, so the first object stands in; the world
  // must hold at least one.
  return *world.objects().front();
}
}  // namespace

// Builds a scene while a SceneSources records where each value was written, then asks it for the
// origin of objects, components and fields.
TEST(SceneSources, NameTheNodeThatWroteEachPart) {
  TypeRegistry types;
  RegisterTestTypes(types);
  ContentDir dir;
  dir.Write("build.json", R"({"scenes": ["s"]})");
  // The template writes laps and two tags. The scene adds pace through "set" and a new tag on the
  // last copy, so one component can have fields from two files.
  dir.Write("templates/T.json", R"({"tag": "Enemy", "components": [{"type": "Walker", "laps": 3}],
                                    "children": [{"name": "Arm", "tag": "Limb", "components": [{"type": "Body"}]}]})");
  dir.Write("scenes/s.json", R"({"objects": [
      {"name": "plain", "children": [{"name": "kid", "components": [{"type": "Body", "mass": 2}]}]},
      {"name": "copy", "template": "T", "set": {"Walker": {"pace": 2}}},
      {"name": "retagged", "template": "T", "tag": "Boss"}]})");
  std::vector<std::string> errors;
  auto content = Content::Open(dir.root(), types, errors);
  ASSERT_TRUE(content);
  World world(types);
  const std::string scene = dir.root() + "/scenes/s.json";
  SceneSources sources(scene, dir.root());
  // Passing sources makes the build record its writes. The result is the list of errors, empty on
  // success.
  ASSERT_EQ(content->BuildScene(world, 0, false, &sources), std::vector<std::string>{});

  const SceneObject& kid = Named(world, "kid");
  EXPECT_EQ(sources.Where(kid), scene + ": /objects/0/children/0");
  EXPECT_EQ(sources.Where(*kid.GetComponent<Body>(), "mass"), scene + ": /objects/0/children/0/components/0/mass");
  // Nothing wrote a field called "other", so the answer falls back to the node of the component.
  EXPECT_EQ(sources.Where(*kid.GetComponent<Body>(), "other"), scene + ": /objects/0/children/0/components/0");

  const SceneObject& copy = Named(world, "copy");
  const Walker& walker = *copy.GetComponent<Walker>();
  EXPECT_EQ(sources.Where(walker, "pace"), scene + ": /objects/1/set/Walker/pace") << "the override";
  EXPECT_EQ(sources.Where(walker, "laps"), dir.root() + "/templates/T.json: /components/0/laps") << "the template";
  EXPECT_EQ(sources.Where(walker), scene + ": /objects/1") << "unwritten: the instance, where to set it";
  // A write by the template counts as well as one by the scene.
  EXPECT_TRUE(sources.Wrote(walker, "laps"));
  EXPECT_FALSE(sources.Wrote(walker, "nothing"));
  // Both copies have an Arm. Named returns the first, which belongs to "copy", hence /objects/1.
  const SceneObject& arm = Named(world, "Arm");
  EXPECT_EQ(sources.Where(arm), scene + ": /objects/1") << "a part of the copy is the instance";

  // An object's own properties: where the tag was written, the template's unless the instance sets it.
  const std::string tmpl = dir.root() + "/templates/T.json";
  EXPECT_EQ(sources.Where(copy, "tag"), tmpl + ": /tag");
  EXPECT_EQ(sources.Where(arm, "tag"), tmpl + ": /children/0/tag");
  EXPECT_EQ(sources.Where(copy, "name"), scene + ": /objects/1/name");
  EXPECT_EQ(sources.Where(Named(world, "retagged"), "tag"), scene + ": /objects/2/tag");
  EXPECT_EQ(sources.Where(kid, "tag"), scene + ": /objects/0/children/0") << "unwritten: the object";

  // The asset key splits at the slash into file and entry. This test writes no records file, so
  // the place is worked out from the names alone.
  EXPECT_EQ(sources.WhereAsset("records", "level01/stop1", "/idToma"),
            dir.root() + "/records/level01.json: /stop1/idToma");
  world.Quit();
}
