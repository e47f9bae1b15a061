/*
 * Checks how a pose track turns a time into a pose, and how a pose library reads its JSON text and
 * picks a track for a state. The sampling cases run against one small track of lean angles, so
 * each expected number can be worked out by hand. The library tests load one valid text for
 * lookups, then feed in broken texts that must each give exactly one error naming the file and the
 * place. The tables drive parameterised tests, and each row's name becomes the test's name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/look/Pose.h"
#include "engine/look/PoseLibrary.h"

namespace {
using engine::Joint;
using engine::Pose;
using engine::PoseTrack;

Pose Lean(float degrees) {
  Pose p;
  p[Joint::Lean] = degrees;
  return p;
}

// Keys at 0 (lean 0), 0.5 (lean 40) and 0.75 (lean 80).
PoseTrack Track() { return PoseTrack{{{0, Lean(0)}, {0.5f, Lean(40)}, {0.75f, Lean(80)}}}; }

// One row of the sampling table: the time to sample at, counted in cycles so that 1.25 is a
// quarter into the second one, whether the track loops, and the lean angle expected there.
struct SampleCase {
  const char* name;
  float cycles;
  bool loop;
  float lean;
};

// GoogleTest finds this overload by argument type and prints the row's name in messages instead of
// dumping the struct's raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class PoseSample : public testing::TestWithParam<SampleCase> {};

TEST_P(PoseSample, LeansAsTheKeysSay) {
  const SampleCase& c = GetParam();
  EXPECT_NEAR(Track().Sample(c.cycles, c.loop)[Joint::Lean], c.lean, 1e-3f);
}

// Time between two keys is eased with s*s*(3-2s). At 0.05 the way from key 0 to key 0.5 is s =
// 0.1, giving 0.028 * 40 = 1.12, where a straight line would give 4. Halfway cases cannot tell the
// two apart, since s = 0.5 eases to 0.5. The wrap at 0.875 is halfway from 0.75 to 1, so lean is
// halfway from 80 back to 0.
INSTANTIATE_TEST_SUITE_P(Keys, PoseSample,
                         testing::Values(SampleCase{"AtAKey", 0.5f, false, 40},
                                         SampleCase{"HalfwayBetweenKeys", 0.25f, false, 20},
                                         SampleCase{"EasedNearAKey", 0.05f, false, 40 * (0.1f * 0.1f * (3 - 0.2f))},
                                         // A loop runs from the last key back to the first over the end of the cycle.
                                         SampleCase{"LoopWrapsToTheFirstKey", 0.875f, true, 40},
                                         SampleCase{"LoopSecondCycleRepeats", 1.25f, true, 20},
                                         // A one-shot state holds its last key once it is over.
                                         SampleCase{"OneShotHoldsTheLastKey", 0.9f, false, 80},
                                         SampleCase{"OneShotPastItsEnd", 3.0f, false, 80},
                                         SampleCase{"NotANumberGivesTheFirstKey", NAN, true, 0}),
                         [](const testing::TestParamInfo<SampleCase>& i) { return std::string(i.param.name); });

// The samples lie on both sides of the single key at 0.3, and the results are compared exactly
// because there is nothing to blend. A track with no keys must give a default pose.
TEST(PoseSample, TrackWithOneKeyIsThatPose) {
  const PoseTrack one{{{0.3f, Lean(12)}}};
  EXPECT_EQ(one.Sample(0, true)[Joint::Lean], 12);
  EXPECT_EQ(one.Sample(0.9f, false)[Joint::Lean], 12);
  EXPECT_EQ(PoseTrack{}.Sample(0.5f, true), Pose{});
}

const char* kFile = R"({
  "poses": { "stand": {"lShoulder": [0, 8]}, "reach": {"rShoulder": [170, 10], "rElbow": 20} },
  "controllers": { "test/hero": { "idle": [{"t": 0, "pose": "stand"}],
                                  "wave": [{"t": 0, "pose": "stand"}, {"t": 0.5, "pose": "reach", "head": -10}] } },
  "fallback": [ {"match": "run", "keys": [{"t": 0, "lHip": 40}]},
                {"match": "shoot", "keys": [{"t": 0, "rShoulder": [90, 0]}]},
                {"match": "", "keys": [{"t": 0, "pose": "stand"}]} ]
})";

engine::PoseLibrary Library() {
  engine::PoseLibrary lib;
  std::vector<std::string> errors;
  // Named poses are read in a first pass; AddFile alone reads them before the tracks too.
  lib.AddFile("poses.json", kFile, errors);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return lib;
}

TEST(PoseLibrary, ControllerStatesThenFallbacksByNameThenTagThenDefault) {
  const engine::PoseLibrary lib = Library();
  const PoseTrack* wave = lib.Find("test/hero", "wave", "");
  ASSERT_TRUE(wave);
  ASSERT_EQ(wave->keys.size(), 2u);
  // A key starts from its named pose and overrides what it lists.
  EXPECT_EQ(wave->keys[1].pose[Joint::RightShoulder], 170);
  // In a pair such as [170, 10] the first number goes to the shoulder's swing and the second to
  // the separate arm-out joint.
  EXPECT_EQ(wave->keys[1].pose[Joint::RightArmOut], 10);
  EXPECT_EQ(wave->keys[1].pose[Joint::Head], -10);

  // The fallback word is "run" while the state spells it RUN, so matching must ignore case and
  // accept the word anywhere in the name.
  const PoseTrack* run = lib.Find("other/enemy", "Enemy_RUN_fast", "");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->keys[0].pose[Joint::LeftHip], 40);
  // The name holds neither "run" nor "shoot", so the match has to come from the tag.
  const PoseTrack* byTag = lib.Find("other/enemy", "terrorist_2", "Shooting");
  ASSERT_TRUE(byTag);
  EXPECT_EQ(byTag->keys[0].pose[Joint::RightShoulder], 90);
  const PoseTrack* other = lib.Find("other/enemy", "sleep", "");
  ASSERT_TRUE(other);
  // Neither the name nor the tag matches a word here, so the last fallback answers with "stand",
  // whose left shoulder pair is [0, 8].
  EXPECT_EQ(other->keys[0].pose[Joint::LeftArmOut], 8);
  // The controller's own states win over a fallback that would also match.
  EXPECT_EQ(lib.Find("test/hero", "idle", "run"), lib.FindOwn("test/hero", "idle"));
  // FindOwn looks at the controller's own states and must not reach the fallbacks, although Find
  // gives a track for this same name.
  EXPECT_EQ(lib.FindOwn("other/enemy", "Enemy_RUN_fast"), nullptr);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* expected;  // part of the one error line
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class PoseLibraryErrors : public testing::TestWithParam<BadFile> {};

TEST_P(PoseLibraryErrors, NameFilePlaceAndWhatWasExpected) {
  engine::PoseLibrary lib;
  std::vector<std::string> errors;
  lib.AddFile("content/animations/poses/bad.json", GetParam().text, errors);
  // Must be an ASSERT: the lines below index errors[0]. Exactly one error also means a bad entry
  // does not set off follow-up errors.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("content/animations/poses/bad.json: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
}

// Places are written as JSON pointers, where a slash inside a key becomes ~1, so "hero/normal"
// stays one token. That row also carries a string "$schema", which must add no error of its own.
INSTANTIATE_TEST_SUITE_P(
    Files, PoseLibraryErrors,
    testing::Values(
        BadFile{"NotJson", "{", "does not parse"},
        BadFile{"UnknownJoint", R"({"poses": {"a": {"lToe": 3}}})", "/poses/a/lToe: expected a joint name"},
        BadFile{"JointNotANumber", R"({"poses": {"a": {"lElbow": "bent"}}})", "/poses/a/lElbow: expected a number"},
        BadFile{"PairOfThree", R"({"poses": {"a": {"lShoulder": [1, 2, 3]}}})",
                "/poses/a/lShoulder: expected [swing, out]"},
        BadFile{"TimeOutOfRange", R"({"controllers": {"c": {"s": [{"t": 1.5}]}}})",
                "/controllers/c/s/0/t: expected a time in [0, 1]"},
        BadFile{"TimesGoBack", R"({"controllers": {"c": {"s": [{"t": 0.5}, {"t": 0.2}]}}})",
                "/controllers/c/s/1/t: expected key times in increasing order"},
        BadFile{"NoTime", R"({"controllers": {"c": {"s": [{"lElbow": 3}]}}})", "/controllers/c/s/0: expected a time"},
        BadFile{"UnknownPose", R"({"controllers": {"c": {"s": [{"t": 0, "pose": "moonwalk"}]}}})",
                "/controllers/c/s/0/pose: expected the name of a pose"},
        BadFile{"EmptyTrack", R"({"controllers": {"c": {"s": []}}})", "/controllers/c/s: expected a non-empty array"},
        BadFile{"FallbackWithoutMatch", R"({"fallback": [{"keys": []}]})", "/fallback/0: expected {\"match\""},
        BadFile{"UnknownSection", R"({"clips": {}})", "/clips: expected \"poses\", \"controllers\" or \"fallback\""},
        BadFile{"ControllerNameIsOnePointerToken", R"({"$schema": "x", "controllers": {"hero/normal": {"s": []}}})",
                "/controllers/hero~1normal/s: expected a non-empty array"},
        BadFile{"SchemaLinkNotAString", R"({"$schema": 3})", "/$schema: expected \"poses\""}),
    [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

}  // namespace
