// Scenes that load: values, references, template instances, assets, and the all-or-nothing rule.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Builds small JSON content folders, opens them and checks what a world holds after loading, or
// that a failed load leaves nothing behind. A test first writes its records, templates and scenes
// into dir, then calls Start, which adds build.json, opens the folder and installs it into a new
// world. Scenes are then loaded by their index in the build.json list, and Object and MoverOf look
// up the results. The test types also report through static members: Mover::awoken for the order
// of waking and Record::loads for the number of asset loads.
class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes(types);
    // Both are static and would carry over from an earlier test in the same process. The exact
    // comparisons below need them to start empty and at zero.
    Mover::awoken.clear();
    Record::loads = 0;
  }
  // Opens the folder and installs it into a fresh world.
  World& Start(const std::string& scenes = R"({"scenes": ["s"]})") {
    // The folder is opened two lines down, so a test writes its own files before it calls Start.
    dir.Write("build.json", scenes);
    std::vector<std::string> errors;
    content = Content::Open(dir.root(), types, errors);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a reference. The conditional keeps errors[0] from being read when the list is empty.
    EXPECT_TRUE(content && errors.empty()) << (errors.empty() ? "" : errors[0]);
    // The fixture owns the world, so the returned reference is good until the test ends or Start
    // runs again.
    world = std::make_unique<World>(types);
    content->Install(*world);
    return *world;
  }
  // Null when no scene object has the name; a template's prototype is not found this way either.
  SceneObject* Object(const std::string& name) { return world->Find(name); }
  // The object must exist and carry a Mover. With two Movers, as on Hero in the first test, this
  // gives the one listed first.
  Mover& MoverOf(const std::string& name) {
    SceneObject* o = Object(name);
    EXPECT_TRUE(o) << name;
    return *o->GetComponent<Mover>();
  }

  // Declaration order matters: members are destroyed in reverse, so the world goes before the
  // content installed into it, and both go before the registry they were made from.
  TypeRegistry types;
  ContentDir dir;
  std::unique_ptr<Content> content;
  std::unique_ptr<World> world;
};

}  // namespace

// Writes one scene that fills many kinds of field, loads it and reads each value back from the
// built components. Hero's first Mover holds most of them; the second covers a disabled component,
// a float arg and a tint without alpha.
TEST_F(SceneLoad, EveryFieldKindAndReferenceRoundTrips) {
  dir.Write("records/lvl.json",
            R"({"a": {"value": 7, "text": "first", "next": {"asset": "lvl/b"}}, "b": {"value": 8}})");
  dir.Write("templates/Bolt.json", R"({"components": [{"type": "Body", "mass": 2}]})");
  // References point forwards here: Hero's components name "#wp", a child listed after them, and
  // "#crate", a later root. They can only be resolved once the objects they name exist.
  dir.Write("scenes/s.json", R"({"objects": [
    {"id": "hero", "name": "Hero", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Mover", "flag": true, "count": 4, "speed": 2.5, "label": "go", "v2": [1, 2],
                     "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "turn": [90, 0, 0], "tint": "#FF000080", "mode": "Fly",
                     "counts": [3, 2.0, 1], "stops": [{"seconds": 0.5, "where": "#wp"}], "target": "#wp",
                     "body": "#crate", "path": ["#wp", null, "#crate"], "record": {"asset": "lvl/a"},
                     "prefab": {"template": "Bolt"}, "arg": {"object": "#crate"}},
                    {"type": "Mover", "enabled": false, "arg": 2.5, "tint": [0, 0.5, 1]}],
     "children": [{"id": "wp", "name": "Waypoint", "position": [0, 0, 8]},
                  {"name": "Off", "active": false, "components": [{"type": "Mover", "arg": 3}]}]},
    {"id": "crate", "components": [{"type": "Body", "mass": 5, "fields": {"type": "Fly"}}, {"type": "Mover", "arg": "boom"}]}
  ]})");
  World& w = Start();
  // The argument is the position in the build.json scene list. An empty string means success;
  // otherwise the text is the error, which the assertion prints.
  ASSERT_EQ(w.LoadSceneNow(0), "");

  SceneObject* hero = Object("Hero");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->tag(), "Player");
  EXPECT_EQ(hero->transform().localPosition(), Vec3(1, 2, 3));
  // The dot product of two unit quaternions is 1 when they are equal. The tolerance absorbs
  // rounding in the conversion from degrees.
  EXPECT_NEAR(glm::dot(hero->transform().localRotation(), Euler({0, 90, 0})), 1.0f, 1e-5f);
  EXPECT_EQ(hero->transform().localScale(), Vec3(2, 2, 2));
  const Mover& m = MoverOf("Hero");
  EXPECT_TRUE(m.flag);
  EXPECT_EQ(m.count, 4);
  EXPECT_FLOAT_EQ(m.speed, 2.5f);
  EXPECT_EQ(m.label, "go");
  EXPECT_EQ(m.v2, Vec2(1, 2));
  EXPECT_EQ(m.v3, Vec3(1, 2, 3));
  EXPECT_EQ(m.v4, Vec4(1, 2, 3, 4));
  EXPECT_NEAR(glm::dot(m.turn, Euler({90, 0, 0})), 1.0f, 1e-5f);
  // The eight hex digits are read as red, green, blue and alpha: FF gives 1, 00 gives 0, and 80 is
  // 128 out of 255.
  EXPECT_EQ(m.tint, (Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(m.mode, Mode::Fly);
  // The file writes the middle entry as 2.0; a number with a zero fraction is accepted for an int.
  EXPECT_EQ(m.counts, (std::vector<int>{3, 2, 1}));

  // "#id"s resolve to objects of this file, a component reference to the first of its kind there.
  SceneObject* wp = hero->transform().Find("Waypoint") ? &hero->transform().Find("Waypoint")->gameObject() : nullptr;
  SceneObject* crate = Object("crate");  // an object without a name takes its id
  ASSERT_TRUE(wp && crate);
  // The waypoint's local (0, 0, 8) is doubled to 16 by Hero's scale, turned by Hero's rotation and
  // then moved by Hero's position.
  EXPECT_EQ(wp->transform().position(), Vec3(1, 2, 3) + Euler({0, 90, 0}) * Vec3(0, 0, 16));
  ASSERT_EQ(m.stops.size(), 1u);
  EXPECT_FLOAT_EQ(m.stops[0].seconds, 0.5f);
  EXPECT_EQ(m.stops[0].where.get(), wp);
  EXPECT_EQ(m.target.get(), wp);
  EXPECT_EQ(m.body.get(), crate->GetComponent<Body>());
  ASSERT_EQ(m.path.size(), 3u);
  EXPECT_EQ(m.path[0].get(), wp);
  // The null in the file keeps its slot as an empty reference, so "#crate" stays at index 2.
  EXPECT_FALSE(m.path[1]);
  EXPECT_EQ(m.path[2].get(), crate);
  // std::get throws if the variant holds another kind, so this checks the kind of arg as well as
  // its value.
  EXPECT_EQ(std::get<Ref<SceneObject>>(m.arg).get(), crate);

  // Assets carry their name and refer to each other; templates come as their prototype root.
  ASSERT_TRUE(m.record);
  EXPECT_EQ(m.record->assetName, "lvl/a");
  EXPECT_EQ(m.record->value, 7);
  ASSERT_TRUE(m.record->next);
  EXPECT_EQ(m.record->next->assetName, "lvl/b");
  EXPECT_EQ(m.record->next->value, 8);
  ASSERT_TRUE(m.prefab);
  // The field and a load by name from code must give the same prototype, not two builds of it.
  EXPECT_EQ(m.prefab.get(), w.LoadTemplate("Bolt"));
  EXPECT_FLOAT_EQ(m.prefab->GetComponent<Body>()->mass, 2);
  EXPECT_EQ(Object("Bolt"), nullptr) << "a prototype is not a scene object";

  // Arg fields keep the JSON kind: integer, float, string.
  const auto movers = hero->GetComponents<Mover>();
  ASSERT_EQ(movers.size(), 2u);
  EXPECT_FALSE(movers[1]->enabled());
  EXPECT_EQ(std::get<float>(movers[1]->arg), 2.5f);
  // The file gives three components, so alpha comes out as 1.
  EXPECT_EQ(movers[1]->tint, (Color{0, 0.5f, 1, 1}));
  EXPECT_EQ(std::get<std::string>(crate->GetComponent<Mover>()->arg), "boom");
  // A field named "type" is written under "fields", beside the "type" naming the class.
  EXPECT_EQ(crate->GetComponent<Body>()->type, Mode::Fly);
  EXPECT_FLOAT_EQ(crate->GetComponent<Body>()->mass, 5);
  SceneObject* off = &hero->transform().Find("Off")->gameObject();
  // An inactive object is still built in full: its Mover has its arg set, although it is missing
  // from the wake list below.
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(std::get<int>(off->GetComponent<Mover>()->arg), 3);

  // Roots wake in file order, after every reference was set; inactive objects do not wake.
  EXPECT_EQ(Mover::awoken, (std::vector<std::string>{"Hero>Waypoint", "Hero", "crate"}));
}

// Places Guard twice, G1 with overrides and additions and G2 without, so that whatever leaks from
// one copy into the other or into the prototype shows up as a wrong value or pointer.
TEST_F(SceneLoad, TemplateInstancesGetOverridesAndTheirOwnInternalReferences) {
  // The ids "eye" and "gun" belong to this template. Each copy has to point at its own Eye and
  // Gun, not at those of the prototype or of another copy.
  dir.Write("templates/Guard.json", R"({"tag": "Enemy",
    "components": [{"type": "Mover", "speed": 1, "target": "#eye", "body": "#eye", "path": ["#gun"]}],
    "children": [{"id": "eye", "name": "Eye", "components": [{"type": "Body"}]},
                 {"id": "gun", "name": "Gun", "children": [{"name": "Barrel", "components": [{"type": "Mover", "count": 1}]}]}]})");
  // A key under "set" is a component type, preceded by a child path and a colon when the component
  // sits below the root: "Gun/Barrel:Mover" is the Mover on Barrel. The "#wp" inside it is an id
  // of the scene, not of the template.
  dir.Write("scenes/s.json", R"({"objects": [
    {"id": "wp", "name": "wp"},
    {"template": "Guard", "name": "G1", "position": [5, 0, 0],
     "set": {"Mover": {"speed": 6, "target": "#wp"}, "Gun/Barrel:Mover": {"count": 3, "enabled": false},
             "Eye:Body": {"mass": 9}},
     "components": [{"type": "Body", "mass": 4}], "children": [{"name": "Hat"}]},
    {"id": "g2", "template": "Guard", "name": "G2"},
    {"name": "Watcher", "components": [{"type": "Mover", "target": "#g2/Eye", "path": ["#g2/Gun/Barrel"],
                                        "body": "#g2/Eye", "arg": {"object": "#g2/Gun"}}]}
  ]})");
  World& w = Start();
  ASSERT_EQ(w.LoadSceneNow(0), "");
  SceneObject* g1 = Object("G1");
  SceneObject* g2 = Object("G2");
  ASSERT_TRUE(g1 && g2);
  EXPECT_EQ(g1->tag(), "Enemy");
  EXPECT_EQ(g1->transform().position(), Vec3(5, 0, 0));
  Mover& m1 = *g1->GetComponent<Mover>();
  Mover& m2 = *g2->GetComponent<Mover>();
  SceneObject& eye1 = g1->transform().Find("Eye")->gameObject();
  SceneObject& eye2 = g2->transform().Find("Eye")->gameObject();

  EXPECT_FLOAT_EQ(m1.speed, 6);
  EXPECT_EQ(m1.target.get(), Object("wp"));
  EXPECT_FLOAT_EQ(m2.speed, 1) << "overrides touch their own instance only";
  EXPECT_EQ(m2.target.get(), &eye2);
  // G1 overrides speed and target only, so body still follows the template's "#eye", inside G1's
  // own copy.
  EXPECT_EQ(m1.body.get(), eye1.GetComponent<Body>());
  EXPECT_EQ(m2.body.get(), eye2.GetComponent<Body>());
  EXPECT_NE(m1.body.get(), m2.body.get());
  EXPECT_EQ(m1.path[0].get(), &g1->transform().Find("Gun")->gameObject());
  EXPECT_EQ(m2.path[0].get(), &g2->transform().Find("Gun")->gameObject());
  EXPECT_FLOAT_EQ(eye1.GetComponent<Body>()->mass, 9);
  // Neither the template nor the scene writes a mass for G2's Eye, so 1 is the value Body starts
  // with.
  EXPECT_FLOAT_EQ(eye2.GetComponent<Body>()->mass, 1);
  const Mover& barrel1 = *g1->transform().Find("Gun/Barrel")->gameObject().GetComponent<Mover>();
  EXPECT_EQ(barrel1.count, 3);
  EXPECT_FALSE(barrel1.enabled());
  EXPECT_EQ(g2->transform().Find("Gun/Barrel")->gameObject().GetComponent<Mover>()->count, 1);
  // "#id/Path" reaches the parts of a template copy from outside it.
  const Mover& watcher = *Object("Watcher")->GetComponent<Mover>();
  EXPECT_EQ(watcher.target.get(), &eye2);
  EXPECT_EQ(watcher.body.get(), eye2.GetComponent<Body>());
  EXPECT_EQ(watcher.path.at(0).get(), &g2->transform().Find("Gun/Barrel")->gameObject());
  EXPECT_EQ(std::get<Ref<SceneObject>>(watcher.arg).get(), &g2->transform().Find("Gun")->gameObject());
  // Extra components and children join the copy.
  ASSERT_EQ(g1->GetComponents<Body>().size(), 1u);
  EXPECT_FLOAT_EQ(g1->GetComponent<Body>()->mass, 4);
  EXPECT_TRUE(g1->transform().Find("Hat"));
  EXPECT_FALSE(g2->transform().Find("Hat"));

  // The prototype is untouched and is what code loads by name; its copies remap the same way.
  SceneObject* proto = w.LoadTemplate("Guard");
  ASSERT_TRUE(proto);
  EXPECT_FLOAT_EQ(proto->GetComponent<Mover>()->speed, 1);
  EXPECT_EQ(proto->GetComponent<Mover>()->target.get(), &proto->transform().Find("Eye")->gameObject());
  // A copy made from code must have its target moved to its own Eye, just like the copies the
  // scene loader makes.
  SceneObject& copy = w.Instantiate(*proto, Vec3(0, 0, 9));
  EXPECT_EQ(copy.GetComponent<Mover>()->target.get(), &copy.transform().Find("Eye")->gameObject());
  // Overrides and scene references are in place before anything wakes.
  EXPECT_EQ(Mover::awoken,
            (std::vector<std::string>{"G1>wp", "Barrel", "G2>Eye", "Barrel", "Watcher>Eye", "Guard>Eye", "Barrel"}));
}

// Follows "#id/Path" references into a copy whose parts have no ids, so the steps after "#g" go by
// object name.
TEST_F(SceneLoad, AChildPathReachesPartsInsideATemplateInstance) {
  dir.Write("templates/Guard.json", R"({"components": [{"type": "Mover"}],
    "children": [{"name": "Eye", "components": [{"type": "Body"}]},
                 {"name": "Gun", "children": [{"name": "Barrel"}]}]})");
  // Spotter is listed before the instance it refers to, so its paths have to wait until g's copy
  // is built. The second Guard has the same part names, and a lookup by name alone could land in
  // the wrong copy.
  dir.Write("scenes/s.json", R"({"objects": [
    {"name": "Spotter", "components": [{"type": "Mover", "target": "#g/Gun/Barrel", "body": "#g/Eye",
                                        "path": ["#g", "#g/Gun"], "arg": {"object": "#g/Eye"}}]},
    {"id": "g", "template": "Guard", "name": "G"},
    {"template": "Guard", "name": "Other"}
  ]})");
  World& w = Start();
  ASSERT_EQ(w.LoadSceneNow(0), "");
  SceneObject* g = Object("G");
  ASSERT_TRUE(g);
  const Mover& m = *Object("Spotter")->GetComponent<Mover>();
  SceneObject& eye = g->transform().Find("Eye")->gameObject();
  EXPECT_EQ(m.target.get(), &g->transform().Find("Gun/Barrel")->gameObject());
  EXPECT_EQ(m.body.get(), eye.GetComponent<Body>());
  ASSERT_EQ(m.path.size(), 2u);
  EXPECT_EQ(m.path[0].get(), g);
  EXPECT_EQ(m.path[1].get(), &g->transform().Find("Gun")->gameObject());
  EXPECT_EQ(std::get<Ref<SceneObject>>(m.arg).get(), &eye);
}

TEST_F(SceneLoad, TemplatesNestAndReferToOtherTemplates) {
  dir.Write("templates/Bolt.json", R"({"components": [{"type": "Body"}]})");
  // Holds both sorts of reference: "#tip" points inside the template and must follow each copy,
  // while "Bolt" names another template and must stay on the shared prototype.
  dir.Write("templates/Gun.json",
            R"({"components": [{"type": "Mover", "prefab": {"template": "Bolt"}, "target": "#tip"}],
                                      "children": [{"id": "tip", "name": "Tip"}]})");
  // Gun is nested here under the name Arm, so its inner references are carried through two levels
  // of copying before they reach the scene.
  dir.Write("templates/Soldier.json", R"({"children": [{"template": "Gun", "name": "Arm"}]})");
  dir.Write("scenes/s.json",
            R"({"objects": [{"template": "Soldier", "name": "S1"}, {"template": "Soldier", "name": "S2"}]})");
  World& w = Start();
  ASSERT_EQ(w.LoadSceneNow(0), "");
  for (const char* name : {"S1", "S2"}) {
    SceneObject& arm = Object(name)->transform().Find("Arm")->gameObject();
    const Mover& gun = *arm.GetComponent<Mover>();
    EXPECT_EQ(gun.target.get(), &arm.transform().Find("Tip")->gameObject()) << name;
    EXPECT_EQ(gun.prefab.get(), w.LoadTemplate("Bolt")) << "a reference to another template is external";
  }
}

// Loads two scenes whose three Movers all name "lvl/a", then asks the content for assets directly,
// counting the loads along the way.
TEST_F(SceneLoad, AssetsAreLoadedOnceAndShared) {
  dir.Write("records/lvl.json", R"({"a": {"value": 1}, "b": {"value": 2}})");
  dir.Write("scenes/s.json", R"({"objects": [
    {"name": "x", "components": [{"type": "Mover", "record": {"asset": "lvl/a"}}]},
    {"name": "y", "components": [{"type": "Mover", "record": {"asset": "lvl/a"}}]}]})");
  dir.Write("scenes/t.json",
            R"({"objects": [{"name": "z", "components": [{"type": "Mover", "record": {"asset": "lvl/a"}}]}]})");
  World& w = Start(R"({"scenes": ["s", "t"]})");
  ASSERT_EQ(w.LoadSceneNow(0), "");
  // The raw pointer is kept across the next scene load so the record found there can be compared
  // with it.
  Record* a = MoverOf("x").record.get();
  ASSERT_TRUE(a);
  EXPECT_EQ(MoverOf("y").record.get(), a);
  ASSERT_EQ(w.LoadSceneNow(1), "");
  EXPECT_EQ(MoverOf("z").record.get(), a) << "assets outlive scene loads";
  // Three Movers in two scenes cost a single load. "lvl/b" is in the same file but is not counted
  // until it is asked for below.
  EXPECT_EQ(Record::loads, 1);

  std::string error;
  EXPECT_EQ(content->FindAsset(*types.Find("Record"), "lvl/a", error), a);
  Asset* b = content->FindAsset(*types.Find("Record"), "lvl/b", error);
  ASSERT_TRUE(b);
  EXPECT_EQ(static_cast<Record*>(b)->value, 2);
  EXPECT_EQ(Record::loads, 2);
  // "lvl/c" splits into the file records/lvl.json and the key c. The file exists and the key does
  // not, so the result is null and the error names both.
  EXPECT_FALSE(content->FindAsset(*types.Find("Record"), "lvl/c", error));
  EXPECT_EQ(error, "asset \"lvl/c\": expected a key of " + dir.root() + "/records/lvl.json, got \"c\"");
  // The type is checked as well: "lvl/a" is a valid name, but Mover is not an asset type.
  EXPECT_FALSE(content->FindAsset(*types.Find("Mover"), "lvl/a", error));
  EXPECT_EQ(error, "Mover is not an asset type");
}

// Replaces a working scene with one whose second root has a bad value. The valid root before it,
// with its child, shows that objects already read are dropped too.
TEST_F(SceneLoad, AFailedLoadBuildsNothingAndWakesNothing) {
  dir.Write("scenes/ok.json", R"({"objects": [{"name": "keep", "components": [{"type": "Mover"}]}]})");
  dir.Write("scenes/bad.json", R"({"objects": [
    {"name": "good", "components": [{"type": "Mover"}], "children": [{"name": "kid", "components": [{"type": "Mover"}]}]},
    {"name": "broken", "components": [{"type": "Mover", "speed": "fast"}]}]})");
  World& w = Start(R"({"scenes": ["ok", "bad"]})");
  ASSERT_EQ(w.LoadSceneNow(0), "");
  // Forgets the waking of "keep", so that an entry found later could only come from the failed
  // scene.
  Mover::awoken.clear();
  // Unlike LoadSceneNow, the outcome is not read from a return value here: the test steps the
  // world and then looks at lastLoadError.
  w.LoadScene(1);
  w.Step(1.0f / 60);
  EXPECT_EQ(w.lastLoadError(),
            dir.root() + "/scenes/bad.json: /objects/1/components/0/speed: expected a number, got \"fast\"");
  EXPECT_TRUE(Mover::awoken.empty());
  EXPECT_EQ(w.Find("good"), nullptr);
  // This covers the Mover of "keep" too: the previous scene is gone even though its replacement
  // failed.
  EXPECT_EQ(w.FindComponent<Mover>(), nullptr);
  // Lookups already miss the failed objects after the first step; the object list itself is
  // expected to be empty only after this second one.
  w.Step(1.0f / 60);
  EXPECT_TRUE(w.objects().empty()) << "the half-built objects are gone after the frame";
}

// Scene a loads but breaks the rule below, and scene b does not load. The callback must see a
// alone, while the returned list holds the problems of both in build order.
TEST_F(SceneLoad, CheckRunsTheRulesOnCleanScenesOnly) {
  dir.Write("scenes/a.json", R"({"objects": [{"name": "one"}, {"name": "two"}]})");
  dir.Write("scenes/b.json", R"({"objects": [{"name": "x", "tag": 5}]})");
  Start(R"({"scenes": ["a", "b"]})");
  std::vector<std::string> seen;
  const auto errors = content->Check([&](World& scratch, const SceneSources& sources, std::vector<std::string>& out) {
    const std::string& file = sources.file();
    seen.push_back(file);
    // Scene a has two objects, so this rule adds a message, which must then turn up in the list
    // Check returns.
    if (scratch.objects().size() != 1) out.push_back(file + ": expected one object");
  });
  EXPECT_EQ(seen, std::vector<std::string>{dir.root() + "/scenes/a.json"});
  EXPECT_EQ(errors,
            (std::vector<std::string>{dir.root() + "/scenes/a.json: expected one object",
                                      dir.root() + "/scenes/b.json: /objects/0/tag: expected a string, got 5"}));
  EXPECT_TRUE(Mover::awoken.empty()) << "the validator runs no game code";
}

// Asks for templates straight from code, with no scene loaded. Failures come back as null, with
// the reason in the log.
TEST_F(SceneLoad, CodeLoadsTemplatesByNameThroughTheContent) {
  dir.Write("templates/Spark.json", R"({"components": [{"type": "Body", "mass": 3}]})");
  dir.Write("templates/Broken.json", R"({"components": [{"type": "Body", "mass": true}]})");
  dir.Write("scenes/s.json", R"({"objects": []})");
  World& w = Start();
  // Starts from an empty log so the searches below match only messages from this test.
  log::Clear();
  SceneObject* spark = w.LoadTemplate("Spark");
  ASSERT_TRUE(spark);
  EXPECT_EQ(w.LoadTemplate("Spark"), spark) << "built once per world";
  EXPECT_FLOAT_EQ(spark->GetComponent<Body>()->mass, 3);
  // The file exists but a value in it has the wrong type. The log entry gives the file, the path
  // within it and the value found.
  EXPECT_EQ(w.LoadTemplate("Broken"), nullptr);
  EXPECT_TRUE(log::Contains(dir.root() + "/templates/Broken.json: /components/0/mass: expected a number, got true",
                            LogLevel::Error));
  EXPECT_EQ(w.LoadTemplate("Missing"), nullptr);
  EXPECT_TRUE(log::Contains("there is no file " + dir.root() + "/templates/Missing.json", LogLevel::Error));
  // Another world builds its own prototypes: they belong to the world that uses them.
  World other(types);
  // One Content can be installed into several worlds; the prototypes are kept apart for each of
  // them.
  content->Install(other);
  SceneObject* otherSpark = other.LoadTemplate("Spark");
  ASSERT_TRUE(otherSpark);
  EXPECT_NE(otherSpark, spark);
}
