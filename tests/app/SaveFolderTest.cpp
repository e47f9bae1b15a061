// The data folder as players leave it: read-only, holding odd entries.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/RunLines.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppResult;
using apptest::Occurrences;
using apptest::RunApp;
using engine::test::TempDir;

// Maps each entry's name to its contents, so two snapshots are equal only if no file was added,
// removed or changed in between. It looks at the folder's top level only.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = apptest::ReadFile(e.path().string());
  return files;
}

void SetMode(const std::string& dir, mode_t folder, mode_t files) {
  for (const auto& e : fs::directory_iterator(dir)) chmod(e.path().c_str(), files);
  chmod(dir.c_str(), folder);
}

// Good is a real save left by playing two levels, None an empty folder, Unreadable 4096 letters Z
// under the save's name.
enum class Save { Good, None, Unreadable };

struct ReadOnly {
  const char* name;
  Save save;
  // 0555 lets the game list the folder and open files but not create any; 0777 lets any user
  // create them, which leaves the save's own mode as the only bar.
  mode_t folder;        // the data folder's mode as played
  bool saveOnly;        // only the save is made read-only, not every file there
  std::string played;   // stdout
  const char* message;  // the one warning, once
};

void PrintTo(const ReadOnly& c, std::ostream* os) { *os << c.name; }

class ReadOnlyDataFolder : public ::testing::TestWithParam<ReadOnly> {};

// Root ignores permission bits, so the game runs as the nobody user when the tests run as root,
// on a content copy it can reach wherever the source tree lies.
TEST_P(ReadOnlyDataFolder, PlaysFromWhatIsThereAndSaysOnceThatProgressWillNotBeKept) {
  if (const std::string why = apptest::UnprivilegedRunBlocked(); !why.empty()) GTEST_SKIP() << why;
  const ReadOnly& c = GetParam();
  TempDir dir;
  // The nobody user needs search permission here to reach the data and content folders inside.
  chmod(dir.path().c_str(), 0755);
  const std::string content = apptest::CopyContent(dir.path());
  const std::string data = dir / "data";
  fs::create_directory(data);
  if (c.save == Save::Good) {
    // Run without asNobody, so that it can write to the folder just created. Two levels won mean
    // the run under test has to open at level 3.
    const AppResult first =
        RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", data, "--content", content});
    ASSERT_EQ(first.status, 0) << first.err;
  } else if (c.save == Save::Unreadable) {
    apptest::WriteFile(data + "/save.db", std::string(4096, 'Z'));
  }
  const auto before = Snapshot(data);
  SetMode(data, c.folder, c.saveOnly ? 0666 : 0444);
  // Has to come after SetMode, which has just given 0666 to the save along with any other files.
  if (c.saveOnly) chmod((data + "/save.db").c_str(), 0444);
  const AppResult r =
      RunApp({{"run", "--policy", "correct", "--data-dir", data, "--content", content}, /*asNobody=*/true});
  SetMode(data, 0755, 0644);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testsupport::Outcomes(r.out), c.played) << r.err;
  EXPECT_EQ(Occurrences(r.err, "progress will not be kept"), 1u) << r.err;
  EXPECT_EQ(Occurrences(r.err, c.message), 1u) << r.err;
  // Nothing else is written there either, and nothing else complains about it.
  EXPECT_EQ(Occurrences(r.err, "analytics"), 0u) << r.err;
  // The first snapshot was taken once the save was set up and ahead of the game's start, so a
  // journal file left behind or a changed byte in the save fails here.
  EXPECT_EQ(Snapshot(data), before);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ReadOnlyDataFolder,
    ::testing::Values(ReadOnly{"GoodSave", Save::Good, 0555, false,
                               "level 3 scene " + std::to_string(apptest::SceneAfter(2)) + " won\n",
                               "playing from this save"},
                      ReadOnly{"NoSave", Save::None, 0555, false, "level 1 scene 1 won\n", "a new game starts"},
                      ReadOnly{"UnreadableSave", Save::Unreadable, 0555, false, "level 1 scene 1 won\n", "unreadable"},
                      // The folder open to everyone, the save alone read-only.
                      ReadOnly{"ReadOnlySaveOnly", Save::Good, 0777, true,
                               "level 3 scene " + std::to_string(apptest::SceneAfter(2)) + " won\n",
                               "this save is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only levelCount is spoiled, in a save made by winning two levels. The level falls back to 1
// while the scene saved beside it is kept, so the run reports level 1 in the scene where level 3
// would have been played.
TEST(SaveEntries, AnUnusableLevelIsWarnedAboutKeptAsideAndPlayedAsLevelOne) {
  const struct {
    const char* name;
    void (*plant)(engine::KeyValueStore&);
  } cases[] = {
      {"stored as text", [](engine::KeyValueStore& s) { s.SetString("levelCount", "abc"); }},
      {"below one", [](engine::KeyValueStore& s) { s.SetInt("levelCount", -3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", data}).status, 0);
    {
      // The block ends the store's life before the game starts, so the two don't have the save
      // open at once.
      engine::KeyValueStore store(data);
      c.plant(store);
    }
    const AppResult r = RunApp({"run", "--policy", "correct", "--data-dir", data});
    EXPECT_EQ(r.status, 0) << r.err;
    // The saved scene still opens.
    EXPECT_EQ(testsupport::Outcomes(r.out), "level 1 scene " + std::to_string(apptest::SceneAfter(2)) + " won\n");
    EXPECT_EQ(Occurrences(r.err, "entry 'levelCount'"), 1u) << r.err;
    EXPECT_EQ(Occurrences(r.err, "save.db.corrupt-1"), 1u) << r.err;
    EXPECT_TRUE(fs::exists(data + "/save.db.corrupt-1"));
    // Level 1 was won, so the next level, 2, is stored as a proper number again; the fallback of
    // -1 can't pass for it.
    EXPECT_EQ(engine::KeyValueStore(data).GetInt("levelCount", -1), 2);
  }
}

}  // namespace
