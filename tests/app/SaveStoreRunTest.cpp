// The save as whole games meet it: a second game on the same folder, a save damaged on disk or
// beside a foreign journal, a save the player made read-only, a full disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "game/level/GameCtrl.h"
#include "tests/app/AppProcess.h"
#include "tests/engine/services/FullDisk.h"
#include "tests/engine/services/SaveFixture.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/RunLines.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppResult;
using apptest::Occurrences;
using apptest::RunApp;
using engine::test::TempDir;

std::string Won(int level, int scene) {
  return "level " + std::to_string(level) + " scene " + std::to_string(scene) + " won\n";
}

// A game playing on in the background until it is killed, its output thrown away.
class BackgroundGame {
 public:
  explicit BackgroundGame(const std::string& data) {
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(120);
      setenv("XDG_DATA_HOME", "/nonexistent/ff-test-data-home", 1);
      execl(FF_APP_BINARY, FF_APP_BINARY, "run", "--policy", "correct", "--levels", "1000000", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
  }
  ~BackgroundGame() { Kill(); }
  BackgroundGame(const BackgroundGame&) = delete;
  BackgroundGame& operator=(const BackgroundGame&) = delete;

  // True once the game has its save open (the log beside it exists while it is).
  bool WaitForTheSave(const std::string& data) const {
    for (int i = 0; i < 400; ++i) {
      if (fs::exists(data + "/save.db-wal")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST(TwoGames, TheSecondOnTheSameSaveSaysSoAndExitsWithoutPlaying) {
  TempDir dir;
  const std::string data = dir / "data";
  BackgroundGame first(data);
  ASSERT_TRUE(first.WaitForTheSave(data));
  const AppResult second = RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", data});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(Occurrences(second.err, "another game is using this save"), 1u) << second.err;
  EXPECT_EQ(Occurrences(second.err, "\n"), 1u) << second.err;

  // Killed, the first game lets go: the next one continues from what it saved.
  first.Kill();
  const int level = engine::KeyValueStore(data).GetInt("levelCount", 1);
  const AppResult next = RunApp({"run", "--policy", "correct", "--data-dir", data});
  EXPECT_EQ(next.status, 0) << next.err;
  ASSERT_EQ(testsupport::ParseRunLines(next.out).size(), 1u) << next.out;
  EXPECT_EQ(testsupport::ParseRunLines(next.out)[0].level, level) << next.out;
  EXPECT_EQ(Occurrences(next.err, "save store"), 0u) << next.err;
}

struct DamagedSave {
  const char* name;
  void (*damage)(const std::string& data);
};

void PrintTo(const DamagedSave& c, std::ostream* os) { *os << c.name; }

class DamagedSaveRun : public ::testing::TestWithParam<DamagedSave> {};

// Two won levels, then the save is damaged: the next run says so once, plays level 3 with the
// cash it had, and the run after that plays level 4 without a word.
TEST_P(DamagedSaveRun, PlaysOnFromTheProgressThatCouldBeRead) {
  TempDir dir;
  const std::string data = dir / "data";
  ASSERT_EQ(RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", data}).status, 0);
  const int cash = engine::KeyValueStore(data).GetInt("cash", -1);
  GetParam().damage(data);

  const AppResult r = RunApp({"run", "--policy", "correct", "--data-dir", data});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testsupport::Outcomes(r.out), Won(3, apptest::SceneAfter(2))) << r.err;
  EXPECT_EQ(Occurrences(r.err, "save store"), 1u) << r.err;
  EXPECT_EQ(Occurrences(r.err, "kept as " + data + "/save.db.corrupt-1"), 1u) << r.err;
  EXPECT_EQ(Occurrences(r.err, "error"), 0u) << r.err;
  const auto lines = testsupport::ParseRunLines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(engine::KeyValueStore(data).GetInt("cash", -1), cash + lines[0].money);
  EXPECT_EQ(engine::test::Integrity(data + "/save.db"), "ok\n");

  const AppResult again = RunApp({"run", "--policy", "correct", "--data-dir", data});
  EXPECT_EQ(testsupport::Outcomes(again.out), Won(4, apptest::SceneAfter(apptest::SceneAfter(2))));
  EXPECT_EQ(again.err, "");
}

void Rewrite(const std::string& data, std::string (*damage)(const std::string&, std::string)) {
  const std::string file = data + "/save.db";
  engine::test::WriteBytes(file, damage(file, engine::test::ReadBytes(file)));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSaveRun,
    ::testing::Values(
        DamagedSave{"OneLetterOfAnIndexedKey", [](const std::string& d) { Rewrite(d, engine::test::FlipIndexedKey); }},
        DamagedSave{"FortyBytesAtTheEnd", [](const std::string& d) { Rewrite(d, engine::test::Flip40AtTheEnd); }},
        DamagedSave{"CutByItsLastByte", [](const std::string& d) { Rewrite(d, engine::test::CutTheLastByte); }},
        DamagedSave{
            "AForeignLogBesideIt",
            [](const std::string& d) { engine::test::WriteBytes(d + "/save.db-wal", engine::test::ForeignLog(d)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Root ignores permission bits, so the game runs as the nobody user when the tests run as root.
TEST(ReadOnlySave, IsPlayedFromLeavesNoFileAndIsSavedToOnceWritable) {
  TempDir dir;
  const std::string data = engine::test::PlayerFolder(dir.path());
  // The nobody user may not reach the source tree's content: it plays a copy it can reach.
  const std::string content = apptest::CopyContent(dir.path());
  ASSERT_EQ(RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", data, "--content", content}).status,
            0);
  engine::test::GiveToPlayer(data);
  chmod((data + "/save.db").c_str(), 0444);
  const std::string save = engine::test::ReadBytes(data + "/save.db");

  const AppResult r =
      RunApp({{"run", "--policy", "correct", "--data-dir", data, "--content", content}, /*asNobody=*/true});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testsupport::Outcomes(r.out), Won(3, apptest::SceneAfter(2)));
  EXPECT_EQ(Occurrences(r.err, "this save is read-only; playing from this save, but progress will not be kept"), 1u)
      << r.err;
  EXPECT_EQ(engine::test::ReadBytes(data + "/save.db"), save);
  for (const char* side : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(data + "/save.db" + side)) << side;

  chmod((data + "/save.db").c_str(), 0644);
  const AppResult writable =
      RunApp({{"run", "--policy", "correct", "--data-dir", data, "--content", content}, /*asNobody=*/true});
  EXPECT_EQ(testsupport::Outcomes(writable.out), Won(3, apptest::SceneAfter(2)));
  EXPECT_EQ(writable.err, "");
  const AppResult next =
      RunApp({{"run", "--policy", "correct", "--data-dir", data, "--content", content}, /*asNobody=*/true});
  EXPECT_EQ(testsupport::Outcomes(next.out), Won(4, apptest::SceneAfter(apptest::SceneAfter(2))));
}

// On a full disk the game plays from the save it can read, as from a read-only folder.
TEST(FullDisk, TheSessionPlaysFromTheSaveAndLeavesItAsItWas) {
  TempDir dir;
  const std::string data = dir / "data";
  ASSERT_EQ(RunApp({"run", "--policy", "correct", "--levels", "2", "--data-dir", data}).status, 0);
  const std::string save = engine::test::ReadBytes(data + "/save.db");
  {
    engine::test::FullDisk disk;
    disk.Fill(data);
    engine::log::Clear();
    Options options;
    options.command = "run";
    options.policy = "correct";
    options.dataDir = data;
    Session session;
    std::vector<std::string> errors;
    ASSERT_TRUE(session.Open(options, errors)) << (errors.empty() ? "" : errors[0]);
    // Said once as the store opens (the session lets the log go at each scene).
    EXPECT_EQ(engine::log::Count("playing from this save, but progress will not be kept", engine::LogLevel::Warning),
              1u);
    engine::World& world = *session.world;
    for (int frame = 0; frame < 600 && world.ActiveSceneIndex() == 0; ++frame) session.Step(1.0f / 60.0f);
    EXPECT_EQ(world.ActiveSceneIndex(), apptest::SceneAfter(2));
    ASSERT_TRUE(GameCtrl::Instance);
    EXPECT_EQ(GameCtrl::Instance->levelCount, 3);
    world.Quit();
  }
  EXPECT_EQ(engine::test::ReadBytes(data + "/save.db"), save);
  for (const char* side : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(data + "/save.db" + side)) << side;
}

}  // namespace
