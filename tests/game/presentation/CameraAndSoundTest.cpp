// Camera states by name, camera-facing effects, random one-shots and the pass sound.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/services/AudioSource.h"
#include "engine/services/Camera.h"
#include "game/level/Gameplay.h"
#include "game/presentation/AudioPlay.h"
#include "game/presentation/BillboardFX.h"
#include "game/presentation/SoundPass.h"
#include "game/presentation/Vcam.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/presentation/PresentationWorld.h"

using namespace presentationtest;
using engine::HapticPulse;

namespace {

// The animator comes up in the state that was pushed first, so the order of the names below
// matters: "follow" has to lead for the first expectation to hold with no call made yet.
TEST(Vcam, AnEventPlaysTheRigStateByName) {
  PresentationWorld pw;
  engine::AnimatorController controller;
  for (const char* name : {"follow", "closeUp", "wide"}) {
    engine::AnimatorState s;
    s.name = name;
    s.loop = true;
    controller.states.push_back(s);
  }
  controller.assetName = "test/rig";
  controller.Validate();
  engine::SceneObject& rig = pw.world->CreateObject("Rig");
  rig.AddComponent<engine::Animator>().controller = &controller;
  rig.AddComponent<Vcam>();
  pw.Step();
  engine::Animator& anim = *rig.GetComponent<engine::Animator>();
  EXPECT_EQ(anim.currentStateName(), "follow");
  // The first change goes through the op name with a string argument, the second through a plain
  // C++ call. Renaming the op would still compile and would show up here.
  ASSERT_TRUE(engine::CallOp(*rig.GetComponent<Vcam>(), "AnimPlay", std::string("closeUp")));
  EXPECT_EQ(anim.currentStateName(), "closeUp");
  rig.GetComponent<Vcam>()->AnimPlay("wide");
  EXPECT_EQ(anim.currentStateName(), "wide");
}

TEST(BillboardFX, TurnsWithTheCameraRotationIncludingItsRoll) {
  // The last two entries carry a roll of 45 and 90 degrees, which a billboard that merely aims at
  // the camera would lose. The first entry is told apart by position: camera and bubble are not
  // lined up, so aiming would not give the identity rotation.
  const engine::Vec3 cameraAngles[] = {{0, 0, 0}, {20, 180, 0}, {10, 30, 45}, {-35, 270, 90}};
  for (engine::Vec3 angles : cameraAngles) {
    SCOPED_TRACE(::testing::Message() << angles.x << " " << angles.y << " " << angles.z);
    PresentationWorld pw;
    engine::SceneObject& cam = pw.world->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetLocalPosition({3, 5, -8});
    engine::SceneObject& bubble = pw.world->CreateObject("Bubble");
    bubble.transform().SetLocalPosition({-2, 1, 6});
    bubble.AddComponent<BillboardFX>();
    pw.Step();
    // The camera turns after the bubble has already had a frame, so copying the rotation once at
    // start is not enough; the bubble has to follow on a later frame too.
    cam.transform().SetLocalEulerAngles(angles);
    pw.Step();
    const engine::Quat want = cam.transform().rotation(), got = bubble.transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(want, got)), 1.0f, 1e-5);  // the same rotation (q and -q alike)
  }
}

TEST(BillboardFX, WithoutACameraItDoesNotTurn) {
  PresentationWorld pw;
  engine::SceneObject& bubble = pw.world->CreateObject("Bubble");
  // A yaw of 45 degrees makes a reset to the identity visible. The comparison at the end is exact
  // because nothing should write the rotation at all.
  bubble.transform().SetLocalEulerAngles({0, 45, 0});
  const engine::Quat before = bubble.transform().rotation();
  bubble.AddComponent<BillboardFX>();
  pw.Step(3);
  EXPECT_EQ(bubble.transform().rotation(), before);
}

TEST(AudioPlay, PlaysOneRandomClipOnceAtItsFirstFrame) {
  PresentationWorld pw;
  std::vector<engine::Ref<engine::AudioClip>> clips = {&pw.Clip("scream1"), &pw.Clip("scream2"), &pw.Clip("scream3")};
  std::map<std::string, int> picked;
  // Sixty voices make a missed clip practically impossible: if the picks are even and independent,
  // the chance that one of the three never comes up is about 3 * (2/3)^60, below one in a billion.
  for (int k = 0; k < 60; ++k) {
    engine::SceneObject& o = pw.world->CreateObject("Voice");
    o.AddComponent<engine::AudioSource>();
    o.AddComponent<AudioPlay>().clips = clips;
  }
  // Twenty frames rather than one, so that a voice playing again on a later frame would push the
  // record count above 60.
  pw.Step(20);
  for (const auto& r : pw.audio->records) {
    EXPECT_EQ(r.kind, engine::SoundRecord::Kind::OneShot);
    ++picked[r.clip];
  }
  EXPECT_EQ(pw.audio->records.size(), 60u);  // one each, once
  EXPECT_EQ(picked.size(), 3u);              // every clip can come up

  // An empty clip list must be accepted and stay silent. The records are not cleared before this
  // part, so the count has to remain at the 60 from above.
  engine::SceneObject& silent = pw.world->CreateObject("Silent");
  silent.AddComponent<engine::AudioSource>();
  silent.AddComponent<AudioPlay>();
  pw.Step(5);
  EXPECT_EQ(pw.audio->records.size(), 60u);
}

// The pass sound in a real level: the director's failed stop sets what it reads.
TEST(SoundPass, PassBeforeAnyWrongChoiceAndLoseForTheRestOfTheLevelAfterOne) {
  PresentationWorld pw;
  leveltest::LevelKit kit;
  kit.ThreeStops();
  leveltest::InstallFakes();
  kit.InstallTemplates(*pw.world);
  Gameplay* g = nullptr;
  SoundPass* sound = nullptr;
  // Scene 0 is empty and scene 1 is the level. The builder runs during the load, so `g` and
  // `sound` are null until LoadSceneNow(1) has returned.
  pw.SetScenes({{}, [&](engine::World& w) {
                  g = &kit.Build(w);
                  engine::SceneObject& o = w.CreateObject("PassSound");
                  o.AddComponent<engine::AudioSource>();
                  sound = &o.AddComponent<SoundPass>();
                  sound->pass = &pw.Clip("pass");
                  sound->lose = &pw.Clip("lose");
                }});
  ASSERT_EQ(pw.world->LoadSceneNow(1), "");
  pw.Step();
  g->StartGame();
  // The rows run in order within one level and share its state: the wrong choice in row two is
  // what makes row three expect "lose" although its own option is right.
  const struct {
    int option;  // 1 right, 2 wrong
    const char* clip;
    HapticPulse pulse;
  } steps[] = {
      {1, "pass", HapticPulse::Success},
      {2, "lose", HapticPulse::Failure},
      {1, "lose", HapticPulse::Failure},  // a later right choice does not clear it
  };
  for (const auto& s : steps) {
    g->ActiveTimeStop();
    g->Options(s.option);
    // Cleared after the choice and before PlaySound, because the comparisons below want exactly
    // one clip and one pulse; anything recorded during the choice would otherwise be counted too.
    pw.audio->Clear();
    pw.haptics->records.clear();
    sound->PlaySound();
    EXPECT_EQ(pw.Played(), std::vector<std::string>{s.clip}) << "stop " << g->currentStop() - 1;
    EXPECT_EQ(pw.Pulses(), std::vector<HapticPulse>{s.pulse});
  }
  // The next level starts clean.
  g->Restart();
  pw.Step(2);
  pw.audio->Clear();
  // Looked up in the world again, so the check reaches the component that exists after the restart
  // and does not lean on a pointer taken before it.
  pw.world->FindComponent<SoundPass>()->PlaySound();
  EXPECT_EQ(pw.Played(), std::vector<std::string>{"pass"});
}

}  // namespace
