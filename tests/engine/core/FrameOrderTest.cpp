#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
std::vector<std::string>* journal = nullptr;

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
    if (spawned) return;
    spawned = true;
    auto& o = world().CreateObject("late");
    o.AddComponent<Recorder>().label = "late";
  }
};

class FrameOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = &lines;
    types.Register<Recorder>("Recorder");
    types.Register<Spawner>("Spawner");
  }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> lines;
  TypeRegistry types;
};
}  // namespace

TEST_F(FrameOrder, CallbacksRunInFrameOrder) {
  World world(types);
  world.CreateObject("a").AddComponent<Recorder>();
  world.Step(0.02f);
  const std::vector<std::string> want = {"r:Awake",       "r:OnEnable", "r:Start",
                                         "r:FixedUpdate", "r:Update",   "r:LateUpdate"};
  EXPECT_EQ(lines, want);
}

TEST_F(FrameOrder, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
  World world(types);
  world.CreateObject("spawner").AddComponent<Spawner>();
  world.Step(1.0f / 60);
  // Awake and OnEnable come at creation (before the label is set); no Update or LateUpdate
  // before its Start.
  EXPECT_EQ(lines, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  lines.clear();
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
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:Start"), 0);
  EXPECT_EQ(lines.front(), "r:OnDisable");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:OnEnable"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "r:Update"), 1) << "no Update while inactive";
}

TEST_F(FrameOrder, RealFrameTimeIsCappedAndScaled) {
  World world(types);
  world.time().timeScale = 0.5f;
  world.Step(1.0f);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.5f / 3.0f);
}
