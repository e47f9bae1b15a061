/*
 * Exercises the World's objects from creation to destruction: references that expire, scene loads,
 * copies of templates, and lookups by name, tag and hierarchy. Each test makes its own World on
 * the fixture's type registry, changes it and then asks what can still be found. Destroy and
 * LoadScene take effect only at the end of a Step, so tests call Step before they look at the
 * result, while LoadSceneNow acts at once. Three small behaviours help: one holds references, one
 * renames its object while it is destroyed, and one loads a scene from its Update.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// One field for each way a copy has to treat a value: a reference to an object, one to a
// component, a list of references, and a plain number.
struct Holder : Behaviour {
  Ref<SceneObject> other;
  Ref<Holder> peer;
  std::vector<Ref<SceneObject>> list;
  int hits = 0;
  static void Describe(TypeBuilder<Holder>& t) {
    t.Field("other", &Holder::other)
        .Field("peer", &Holder::peer)
        .Field("list", &Holder::list)
        .Field("hits", &Holder::hits);
  }
};

// Renames and retags its object as it goes.
struct Renamer : Behaviour {
  static void Describe(TypeBuilder<Renamer>&) {}
  void OnDestroy() override {
    gameObject().SetName("renamed");
    gameObject().SetTag("Gone");
  }
};

// Counts its Updates; the first one of scene 0 loads scene 1 on the spot.
int gTicks = 0;
struct Ticker : Behaviour {
  bool loads = false;
  static void Describe(TypeBuilder<Ticker>&) {}
  void Update() override {
    ++gTicks;
    if (loads) {
      // Cleared before the load, because the load takes away the scene this behaviour belongs to;
      // no member is touched after it.
      loads = false;
      world().LoadSceneNow(1);
    }
  }
};

// Builds scene N as one object named "scene<N>" with a Holder.
std::string BuildScene(World& w, int index) {
  // The object gets its component first and is awakened last, once it is complete.
  auto& o = w.NewObject("scene" + std::to_string(index));
  w.NewComponent(o, *w.types().Find("Holder"));
  w.Awaken(o);
  // An empty string means the scene was built; the tests compare the result of LoadSceneNow with
  // "" for the same reason.
  return {};
}

class RefsAndScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // These names are what BuildScene and the tests pass to Find, whose result they dereference
    // without a check.
    types.Register<Holder>("Holder");
    types.Register<Renamer>("Renamer");
    types.Register<Ticker>("Ticker");
  }
  // A member of the fixture, so it outlives the World each test makes from it as a local.
  TypeRegistry types;
};
}  // namespace

// Takes one reference each to an object, its component and its transform, plus one inside another
// object's list, and destroys only the object. All four must turn empty.
TEST_F(RefsAndScenes, RefExpiresForEveryKindOfTarget) {
  World world(types);
  auto& a = world.CreateObject("a");
  auto& h = a.AddComponent<Holder>();
  auto& b = world.CreateObject("b");
  auto& hb = b.AddComponent<Holder>();
  Ref<SceneObject> objRef(&b);
  Ref<Holder> compRef(&hb);
  Ref<Transform> transRef(&b.transform());
  h.list.emplace_back(&b);
  world.Destroy(b);
  world.Step(0.01f);
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(transRef);
  EXPECT_FALSE(h.list[0]);
  // A destroyed component alone leaves its object.
  Ref<SceneObject> aRef(&a);
  // Now only the component is destroyed: the reference to it expires, while the one to its object
  // stays good.
  Ref<Holder> hRef(&h);
  world.Destroy(h);
  world.Step(0.01f);
  EXPECT_TRUE(aRef);
  EXPECT_FALSE(hRef);
  EXPECT_EQ(a.GetComponent<Holder>(), nullptr);
}

TEST_F(RefsAndScenes, SceneLoadExpiresSceneObjectsAndKeepsSurvivors) {
  World world(types);
  world.SetBuildList({"s0", "s1"}, BuildScene);
  ASSERT_EQ(world.LoadSceneNow(0), "");
  Ref<SceneObject> first(world.Find("scene0"));
  auto& keeper = world.CreateObject("keeper");
  // Scene 0's object and the keeper differ only in this call, which is why one reference expires
  // in the load and the other does not.
  world.KeepAcrossLoads(keeper);
  Ref<SceneObject> kept(&keeper);
  world.LoadScene(1);
  EXPECT_EQ(world.ActiveSceneIndex(), 0) << "loads wait for the end of the frame";
  world.Step(0.01f);
  EXPECT_EQ(world.ActiveSceneIndex(), 1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(kept);
  EXPECT_NE(world.Find("scene1"), nullptr);
  // The build list has two scenes, so index 7 is refused with a logged error.
  world.LoadScene(7);
  EXPECT_TRUE(log::Contains("scene index 7", LogLevel::Error));
}

// References inside the template must point to the matching part of each copy, and references to
// anything else must stay as they are. The list holds one of each kind, so the choice has to be
// made item by item.
TEST_F(RefsAndScenes, TemplateCopyRemapsInternalAndKeepsExternalReferences) {
  World world(types);
  auto& outside = world.CreateObject("outside");
  auto& proto = world.NewTemplate("Proto");
  auto& child = world.NewObject("child", &proto);
  auto& root = static_cast<Holder&>(world.NewComponent(proto, *types.Find("Holder")));
  auto& inner = static_cast<Holder&>(world.NewComponent(child, *types.Find("Holder")));
  root.other = Ref<SceneObject>(&child);
  root.peer = Ref<Holder>(&inner);
  root.list = {Ref<SceneObject>(&outside), Ref<SceneObject>(&child)};
  root.hits = 7;
  // Points from the child back up to the root, so remapping has to work for an object higher in
  // the tree as well.
  inner.other = Ref<SceneObject>(&proto);

  SceneObject& copy = world.Instantiate(proto, Vec3(1, 2, 3));
  SceneObject& copy2 = world.Instantiate(proto);
  auto* h = copy.GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  Transform* copyChild = copy.transform().Find("child");
  ASSERT_NE(copyChild, nullptr);
  EXPECT_EQ(h->other.get(), &copyChild->gameObject());
  EXPECT_EQ(h->peer.get(), copyChild->gameObject().GetComponent<Holder>());
  EXPECT_EQ(h->list[0].get(), &outside);
  EXPECT_EQ(h->list[1].get(), &copyChild->gameObject());
  EXPECT_EQ(copyChild->gameObject().GetComponent<Holder>()->other.get(), &copy);
  EXPECT_EQ(h->hits, 7);
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
  EXPECT_NE(copy2.GetComponent<Holder>()->other.get(), h->other.get()) << "copies share nothing";
  EXPECT_EQ(root.other.get(), &child) << "the template is untouched";
  // Both copies carry the template's name; the first one made is found.
  EXPECT_EQ(world.Find("Proto"), &copy) << "templates are not scene objects";
}

TEST_F(RefsAndScenes, ResourceNamesOutsideTheContentFolderAreRefused) {
  World world(types);
  int asked = 0;
  // Counts how often the source is asked, to show that a bad name is turned down before it gets
  // that far.
  world.SetTemplateSource([&](std::string_view) -> SceneObject* {
    ++asked;
    return nullptr;
  });
  for (const char* bad : {"../secret", "a/b", "a\\b", "..", "", "x.y", "name;rm"}) {
    // Emptied for each name, so a message left by the one before cannot satisfy the check.
    log::Clear();
    EXPECT_EQ(world.LoadTemplate(bad), nullptr);
    EXPECT_TRUE(log::Contains("refused", LogLevel::Error)) << bad;
  }
  EXPECT_EQ(asked, 0);
  // Letters, digits, spaces, underscores and hyphens are allowed. The source returns null here, so
  // only the count matters.
  world.LoadTemplate("Exclamations Big_1-a");
  EXPECT_EQ(asked, 1);
}

TEST_F(RefsAndScenes, LookupsByNameTagAndHierarchy) {
  World world(types);
  auto& a = world.CreateObject("a");
  a.SetTag("Enemy");
  auto& b = world.CreateObject("b", &a);
  b.SetTag("Enemy");
  auto& c = world.CreateObject("c", &b);
  c.AddComponent<Holder>();
  auto& d = world.CreateObject("d");
  d.SetTag("Enemy");
  EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<SceneObject*>{&a, &b, &d}));
  EXPECT_EQ(a.GetComponentInChildren<Holder>(), c.GetComponent<Holder>());
  // The search upward begins with the object itself, so c finds its own component.
  EXPECT_EQ(c.GetComponentInParent<Holder>(), c.GetComponent<Holder>());
  // Switching b off hides c below it too. The tag search then returns a and d, and the component
  // search from a finds c's Holder only when asked to include inactive objects.
  b.SetActive(false);
  EXPECT_EQ(a.GetComponentInChildren<Holder>(), nullptr);
  EXPECT_NE(a.GetComponentInChildren<Holder>(true), nullptr);
  EXPECT_EQ(world.FindAllWithTag("Enemy").size(), 2u);
  EXPECT_EQ(world.Find("c"), nullptr) << "inactive objects are not found by name";
  // A path lookup through the transform still reaches c, although b is inactive.
  EXPECT_EQ(a.transform().Find("b/c"), &c.transform());
}

TEST_F(RefsAndScenes, LookupsFollowRenamesRetagsCopiesAndDestruction) {
  World world(types);
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  auto& c = world.CreateObject("c");
  for (SceneObject* o : {&c, &a, &b}) o->SetTag("Enemy");  // tagged out of creation order
  EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<SceneObject*>{&a, &b, &c})) << "creation order";
  EXPECT_EQ(world.FindWithTag("Enemy"), &a);
  EXPECT_TRUE(world.FindAllWithTag("Untagged").empty());

  // Now a and b share a name and the older one wins. Once a is renamed, the same lookup must fall
  // through to b, so the younger namesake may not be forgotten.
  b.SetName("a");
  EXPECT_EQ(world.Find("a"), &a) << "the first made of two namesakes";
  EXPECT_EQ(world.Find("b"), nullptr) << "the old name is gone";
  a.SetName("first");
  EXPECT_EQ(world.Find("a"), &b);
  a.SetTag("Hostage");
  EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<SceneObject*>{&b, &c}));
  EXPECT_EQ(world.FindWithTag("Hostage"), &a);

  SceneObject& proto = world.NewTemplate("Proto");
  proto.SetTag("Enemy");
  EXPECT_EQ(world.FindAllWithTag("Enemy").size(), 2u) << "templates are not scene objects";
  // Copies an object of the scene and not a template, so the copy joins the scene's lookups with
  // its original's name and tag.
  SceneObject& copy = world.Instantiate(c);
  EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<SceneObject*>{&b, &c, &copy})) << "a copy keeps the tag";

  world.Destroy(c);
  EXPECT_EQ(world.FindAllWithTag("Enemy").size(), 3u) << "destruction happens at the end of the frame";
  world.Step(0);
  EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<SceneObject*>{&b, &copy}));
  EXPECT_EQ(world.Find("c"), &copy) << "the copy is named as its original";
  world.Destroy(copy);
  world.Destroy(b);
  world.Step(0);
  EXPECT_TRUE(world.FindAllWithTag("Enemy").empty());
  EXPECT_EQ(world.Find("c"), nullptr);
  auto& late = world.CreateObject("c");
  late.SetTag("Enemy");
  EXPECT_EQ(world.FindWithTag("Enemy"), &late) << "a name and tag can be used again";
  EXPECT_EQ(world.Find("c"), &late);
}

// The doomed object takes the keeper's name in OnDestroy and is the older of the two, so if that
// rename outlived it, Find("renamed") would give the destroyed object instead of the keeper.
TEST_F(RefsAndScenes, LookupsForgetObjectsRenamedAsTheyAreDestroyed) {
  World world(types);
  auto& doomed = world.CreateObject("doomed");
  doomed.AddComponent<Renamer>();
  auto& keeper = world.CreateObject("renamed");
  world.Destroy(doomed);
  world.Step(0);
  EXPECT_EQ(world.Find("renamed"), &keeper);
  EXPECT_EQ(world.Find("doomed"), nullptr);
  EXPECT_TRUE(world.FindAllWithTag("Gone").empty());
  // Uses the tag the destroyed object gave itself, to show that no entry was left under it.
  keeper.SetTag("Gone");
  EXPECT_EQ(world.FindAllWithTag("Gone"), (std::vector<SceneObject*>{&keeper}));
}

TEST_F(RefsAndScenes, ASceneLoadedFromAnUpdateEndsThatUpdatePassCleanly) {
  World world(types);
  world.SetBuildList({"s0", "s1"}, [](World& w, int index) {
    for (int i = 0; i < (index == 0 ? 12 : 1); ++i) {
      auto& o = w.NewObject("t" + std::to_string(i));
      // Only the first of scene 0's twelve behaviours loads. The single one in scene 1 does not,
      // so the load happens once.
      static_cast<Ticker&>(w.NewComponent(o, *w.types().Find("Ticker"))).loads = index == 0 && i == 0;
      w.Awaken(o);
    }
    return std::string();
  });
  ASSERT_EQ(world.LoadSceneNow(0), "");
  world.Step(0);  // starts
  // The counter is global and so outlasts both scenes; ticks from the frame before must not count.
  gTicks = 0;
  world.Step(0);
  EXPECT_EQ(gTicks, 1) << "the old scene's later behaviours are gone, the new one has not started";
  world.Step(0);
  EXPECT_EQ(gTicks, 2) << "the new scene's behaviour starts and updates the next frame";
}
