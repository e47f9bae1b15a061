/*
 * Checks when the world calls the callbacks of its behaviours, and in what order. The behaviours
 * append "label:callback" to a shared journal; a test steps the world and compares the lines.
 * Physics steps come every 0.02 s of game time, so a frame can hold none, one or several, and a
 * Step of 0 runs starts and updates without any. Removal is put off to the end of a frame, while
 * creating or deactivating an object has effects at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
// Set for the length of one test and followed without a null check. Worlds are therefore local to
// the test bodies: they are gone before TearDown clears this.
std::vector<std::string>* journal = nullptr;

// Overrides every callback the tests look at, so its lines show the full sequence for one
// behaviour.
struct Recorder : Behaviour {
  std::string label = "r";
  static void Describe(TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); }
  void Note(const char* what) { journal->push_back(label + ":" + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// Makes a second recorder during its first Update.
struct Spawner : Behaviour {
  static void Describe(TypeBuilder<Spawner>&) {}
  bool spawned = false;
  void Update() override {
    // Without this a new object would be made in every frame, and the journal would gain more
    // recorders than the test expects.
    if (spawned) return;
    spawned = true;
    auto& o = world().CreateObject("late");
    // Awake and OnEnable run inside AddComponent, before the label is assigned, so they are
    // journalled under the default "r".
    o.AddComponent<Recorder>().label = "late";
  }
};

// Classes overriding one per-frame callback each; the frame calls each only where it is overridden.
struct FixedOnly : Behaviour {
  // Not described as a field, since the tests set it directly in code.
  std::string label = "fixed";
  static void Describe(TypeBuilder<FixedOnly>&) {}
  void FixedUpdate() override { journal->push_back(label + ":FixedUpdate"); }
};
struct UpdateOnly : Behaviour {
  std::string label = "update";
  static void Describe(TypeBuilder<UpdateOnly>&) {}
  void Update() override { journal->push_back(label + ":Update"); }
};
struct LateOnly : Behaviour {
  std::string label = "late";
  static void Describe(TypeBuilder<LateOnly>&) {}
  void LateUpdate() override { journal->push_back(label + ":LateUpdate"); }
};
// Never registered: the frame cannot tell what it overrides.
struct Unlisted : Behaviour {
  // Having no type information must cost it no calls: it is expected in both the FixedUpdate and
  // the LateUpdate rounds.
  void FixedUpdate() override { journal->push_back("unlisted:FixedUpdate"); }
  void LateUpdate() override { journal->push_back("unlisted:LateUpdate"); }
};

class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, because any behaviour created afterwards may write to the journal.
    journal = &lines;
    types.Register<Recorder>("Recorder");
    types.Register<Spawner>("Spawner");
    types.Register<FixedOnly>("FixedOnly");
    types.Register<UpdateOnly>("UpdateOnly");
    types.Register<LateOnly>("LateOnly");
  }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> lines;
  TypeRegistry types;
};
}  // namespace

TEST_F(FrameOrder, CallbacksRunInFrameOrder) {
  World world(types);
  world.CreateObject("a").AddComponent<Recorder>();
  // Exactly one physics step long, so FixedUpdate appears once, between Start and Update.
  world.Step(0.02f);
  const std::vector<std::string> want = {"r:Awake",       "r:OnEnable", "r:Start",
                                         "r:FixedUpdate", "r:Update",   "r:LateUpdate"};
  EXPECT_EQ(lines, want);
}

TEST_F(FrameOrder, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
  World world(types);
  world.CreateObject("spawner").AddComponent<Spawner>();
  // The new object gets neither Start nor an update in the frame that made it, even though it was
  // made during Update.
  world.Step(1.0f / 60);
  // Awake and OnEnable come at creation (before the label is set); no Update or LateUpdate
  // before its Start.
  EXPECT_EQ(lines, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  lines.clear();
  // Game time is now about 0.033 s, past the first physics step at 0.02 s, which is why a
  // FixedUpdate follows the Start.
  world.Step(1.0f / 60);
  EXPECT_EQ(lines, (std::vector<std::string>{"late:Start", "late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

TEST_F(FrameOrder, PhysicsStepsFollowGameTime) {
  struct Case {
    float scale;
    int frames;
    int steps;
  };
  // 0.02 s of game time per step; a frame of 1/60 s.
  for (const Case& c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{0.0f, 60, 0}, Case{2.0f, 30, 50}}) {
    World world(types);
    world.time().timeScale = c.scale;
    world.CreateObject("a").AddComponent<Recorder>();
    lines.clear();
    for (int i = 0; i < c.frames; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:FixedUpdate"), c.steps) << "scale " << c.scale;
  }
}

TEST_F(FrameOrder, DestroyRunsDisableThenDestroyChildrenFirstAtFrameEnd) {
  World world(types);
  auto& parent = world.CreateObject("p");
  parent.AddComponent<Recorder>().label = "p";
  auto& child = world.CreateObject("c", &parent);
  child.AddComponent<Recorder>().label = "c";
  world.Step(1.0f / 60);
  lines.clear();
  Ref<SceneObject> ref(&parent);
  world.Destroy(parent);
  EXPECT_TRUE(ref) << "removal waits for the end of the frame";
  world.Step(1.0f / 60);
  EXPECT_FALSE(ref);
  // The frame still runs its updates before the removal, so only the last four lines belong to the
  // destruction.
  const std::vector<std::string> tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
}

TEST_F(FrameOrder, DeactivationDisablesAndReactivationEnablesWithoutSecondStart) {
  World world(types);
  auto& o = world.CreateObject("a");
  o.AddComponent<Recorder>();
  world.Step(1.0f / 60);
  lines.clear();
  o.SetActive(false);
  world.Step(1.0f / 60);
  o.SetActive(true);
  world.Step(1.0f / 60);
  // Start belongs to the first activation only; coming back brings OnEnable alone.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:Start"), 0);
  EXPECT_EQ(lines.front(), "r:OnDisable");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:OnEnable"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:Update"), 1) << "no Update while inactive";
}

TEST_F(FrameOrder, RealFrameTimeIsCappedAndScaled) {
  World world(types);
  world.time().timeScale = 0.5f;
  world.Step(1.0f);
  // The cap applies to real time first: 1 s becomes 1/3 s, and the scale of 0.5 then makes it 1/6
  // s of game time.
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.5f / 3.0f);
}

TEST_F(FrameOrder, EachCallbackReachesEveryClassOverridingItInCreationOrder) {
  World world(types);
  world.CreateObject("a").AddComponent<LateOnly>();
  world.CreateObject("b").AddComponent<Recorder>().label = "all";
  world.CreateObject("c").AddComponent<Unlisted>();
  world.CreateObject("d").AddComponent<FixedOnly>();
  world.CreateObject("e").AddComponent<UpdateOnly>();
  // Gets the starts out of the way without moving game time, so the next frame holds exactly one
  // physics step.
  world.Step(0);  // starts only
  lines.clear();
  world.Step(0.02f);
  // Within a callback the order is that of creation: "late" was made first and so leads the
  // LateUpdates, but is missing from the other two rounds.
  const std::vector<std::string> want = {"all:FixedUpdate", "unlisted:FixedUpdate", "fixed:FixedUpdate",
                                         "all:Update",      "update:Update",        "late:LateUpdate",
                                         "all:LateUpdate",  "unlisted:LateUpdate"};
  EXPECT_EQ(lines, want);
}

TEST_F(FrameOrder, BehavioursLeavingACrowdStopWhileTheRestKeepTheirOrder) {
  // Rounds of removals (whole objects, or just the behaviour); after each, the survivors'
  // Updates in creation order. Enough go for the lists to be closed up in between.
  struct Round {
    // Numbers are positions in the list of objects made, which equal the labels. No number may be
    // removed twice, as the pointer to a destroyed object stays in that list.
    const char* what;
    std::vector<int> objects, behaviours;
    bool addOne;
    std::vector<std::string> want;
  };
  // Behaviour 3 goes while its object stays, so its updates must end although the object lives on.
  // Newcomers, 12 and 13, always come last.
  const std::vector<Round> rounds = {
      {"two objects go", {1, 2}, {}, false, {"0", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
      {"a behaviour and an object go", {5}, {3}, false, {"0", "4", "6", "7", "8", "9", "10", "11"}},
      {"one joins after closing up", {}, {}, true, {"0", "4", "6", "7", "8", "9", "10", "11", "12"}},
      {"first and last go", {0, 12}, {11}, false, {"4", "6", "7", "8", "9", "10"}},
      {"most go", {4, 6, 8, 9}, {10}, true, {"7", "13"}},
  };
  World world(types);
  std::vector<SceneObject*> objects;
  int made = 0;
  const auto add = [&] {
    SceneObject& o = world.CreateObject("o" + std::to_string(made));
    // The counter moves on only here, after the object's name was made from it, so object "o3"
    // carries the label "3".
    o.AddComponent<UpdateOnly>().label = std::to_string(made++);
    objects.push_back(&o);
  };
  for (int i = 0; i < 12; ++i) add();
  world.Step(0);
  for (const Round& r : rounds) {
    for (int i : r.objects) world.Destroy(*objects[static_cast<size_t>(i)]);
    for (int i : r.behaviours) world.Destroy(*objects[static_cast<size_t>(i)]->GetComponent<UpdateOnly>());
    // Carries out the removals, which wait for the end of a frame.
    world.Step(0);
    if (r.addOne) {
      add();
      world.Step(0);  // its Start
    }
    // Drops what was journalled during the removal frame, leaving one clean round of updates to
    // compare.
    lines.clear();
    world.Step(0);
    std::vector<std::string> got;
    // Keeps the label before the colon, since UpdateOnly writes no callback other than Update.
    for (const auto& line : lines) got.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(got, r.want) << r.what;
  }
}
