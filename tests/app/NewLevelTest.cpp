// `new-level`: a level that check, run and verify accept as written, a copy of a shipped level's
// layout, and the names and files it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/RunLines.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppResult;
using apptest::ReadFile;
using apptest::RunApp;
using engine::test::TempDir;

// The build index new-level says it gave the level.
int SceneOf(const AppResult& made) {
  // Compiled once, on the first call. The group holds the digits alone, so "level scene 16 of the
  // build" gives 16. Output without the phrase gives -1, which callers pass on unchecked to the
  // next command or comparison.
  static const std::regex said(R"(level scene (\d+) of the build)");
  std::smatch m;
  return std::regex_search(made.out, m, said) ? std::stoi(m[1]) : -1;
}

// Runs the commands in the order a designer would, all on one temporary copy of the content. The
// scene number read from the first command's output selects the level in the later ones, so a
// wrong number there fails them too.
TEST(NewLevel, TheStarterLevelPassesCheckIsWonByTheRightAnswersAndVerifies) {
  TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  const AppResult made = RunApp({"new-level", "rooftop", "--content", content});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(fs::is_regular_file(content + "/scenes/rooftop.json"));
  EXPECT_TRUE(fs::is_regular_file(content + "/records/rooftop.json"));
  const int scene = SceneOf(made);
  // Scene numbers count from zero, so 16 means sixteen scenes were listed before this one. Adding
  // a shipped level moves this number, the "level15" below and the "scene 16" of the copy test.
  EXPECT_EQ(scene, 16);
  // The closing bracket in the pattern pins the new name as the last entry, so no existing scene
  // changes its number.
  EXPECT_NE(ReadFile(content + "/build.json").find("\"level15\", \"rooftop\"]"), std::string::npos)
      << "appended to the build list: " << ReadFile(content + "/build.json");

  const AppResult check = RunApp({"check", "--content", content});
  EXPECT_EQ(check.status, 0) << check.err;
  const AppResult run = RunApp({"run", "--policy", "correct", "--scene", std::to_string(scene), "--content", content,
                                "--data-dir", dir / "data"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = testsupport::ParseRunLines(run.out);
  // Stops the test here on any other count, as lines[0] would be out of range for an empty list.
  ASSERT_EQ(lines.size(), 1u) << run.out;
  EXPECT_EQ(lines[0].name, "rooftop");
  EXPECT_EQ(lines[0].result, "won");
  EXPECT_EQ(lines[0].passed, 1);
  EXPECT_EQ(lines[0].stops, 1);
  // Its wrong button loses, so the level is a real choice.
  const AppResult wrong = RunApp({"run", "--policy", "wrong", "--scene", std::to_string(scene), "--content", content,
                                  "--data-dir", dir / "data-wrong"});
  // Zero of one stop passed: the mirror of the 1 and 1 of the winning run.
  EXPECT_NE(wrong.out.find(" rooftop lost stops 0/1"), std::string::npos) << wrong.out << wrong.err;
  const AppResult verify = RunApp({"verify", "--scene", std::to_string(scene), "--content", content});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find("right answers 1:1"), std::string::npos) << verify.out;
}

TEST(NewLevel, FromCopiesAShippedLayoutWithItsOwnRecords) {
  TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  const AppResult made = RunApp({"new-level", "harbour2", "--from", "level12", "--content", content});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string scene = ReadFile(content + "/scenes/harbour2.json");
  // The opening quote and the slash limit the search to record references, such as
  // "level12/stop1-punch", which must have become "harbour2/stop1-punch".
  EXPECT_EQ(scene.find("\"level12/"), std::string::npos) << "still draws on the original's records";
  EXPECT_NE(scene.find("\"harbour2/stop1-punch\""), std::string::npos);
  // The file is copied byte for byte: the level's name is in the scene's references, not in the
  // record keys, so the keys need no change.
  EXPECT_EQ(ReadFile(content + "/records/harbour2.json"), ReadFile(content + "/records/level12.json"));
  const AppResult check = RunApp({"check", "--content", content});
  EXPECT_EQ(check.status, 0) << check.err;
  // The copy is a level of its own: changing its records leaves the original's alone.
  const AppResult verify = RunApp({"verify", "--scene", std::to_string(SceneOf(made)), "--content", content});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find("harbour2 (scene 16"), std::string::npos) << verify.out;
}

TEST(NewLevel, RefusesUnsafeNamesTakenNamesAndUnknownScenesWritingNothing) {
  TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  const std::string build = ReadFile(content + "/build.json");
  // Each case gives its arguments without --content and a part of the message expected on stderr.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {"a path", {"new-level", "../escape"}, "expected a level name of 1 to 64 letters"},
      {"a folder", {"new-level", "scenes/x"}, "no '/'"},
      {"dots", {"new-level", ".."}, "expected a level name"},
      {"a space", {"new-level", "my level"}, "expected a level name"},
      {"a shipped level", {"new-level", "level02"}, "already lists a scene \"level02\""},
      {"the boot scene", {"new-level", "boot"}, "already lists a scene \"boot\""},
      {"an unknown scene to copy", {"new-level", "fresh", "--from", "level99"}, "--from level99: "},
      {"the boot scene to copy", {"new-level", "fresh", "--from", "boot"}, "has no level scene of that name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Added to every case so that each command works on the temporary copy.
    args.insert(args.end(), {"--content", content});
    const AppResult r = RunApp(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // Compared after each case, not once at the end, so a failure names the case that changed the
    // list.
    EXPECT_EQ(ReadFile(content + "/build.json"), build);
  }
  // Where "../escape" would land if joined to a folder such as scenes/; the next line covers a
  // join to the content folder itself.
  EXPECT_FALSE(fs::exists(content + "/escape.json"));
  EXPECT_FALSE(fs::exists(dir / "escape.json"));
  // Both cases with a bad --from use this name, so neither may leave a scene behind.
  EXPECT_FALSE(fs::exists(content + "/scenes/fresh.json"));
  // A missing name is a usage error with status 2, apart from the 1 of a well-formed request that
  // is refused.
  EXPECT_EQ(RunApp({"new-level", "--content", content}).status, 2) << "no name";
}

TEST(NewLevel, NeverOverwritesAFileOfTheSameName) {
  TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  const std::string build = ReadFile(content + "/build.json");
  // A records file left from earlier work, not yet in the build.
  apptest::WriteFile(content + "/records/rooftop.json", "{ \"mine\": {} }");
  const AppResult r = RunApp({"new-level", "rooftop", "--content", content});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(content + "/records/rooftop.json: already exists"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(content + "/records/rooftop.json"), "{ \"mine\": {} }");
  // Only the records file clashes here, yet the scene must not be written either: both targets
  // have to be free before the first write.
  EXPECT_FALSE(fs::exists(content + "/scenes/rooftop.json"));
  EXPECT_EQ(ReadFile(content + "/build.json"), build);
}

}  // namespace
