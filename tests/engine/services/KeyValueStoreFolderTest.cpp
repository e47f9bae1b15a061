// The data folder around the save: other games on it, a full disk, files the player may not
// write, journal files left by others.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "tests/engine/services/FullDisk.h"
#include "tests/engine/services/SaveFixture.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::AsPlayer;
using test::kNothingRead;
using test::kSaveAsRead;
using test::SaveAsRead;
using test::Snapshot;
using test::TempDir;

// What a store opened on `dir` gives and says, as one line a child process can send back.
std::string Opened(const std::string& dir) {
  // Cleared first, so the count at the end of the line covers only what this one open says.
  log::Clear();
  KeyValueStore store(dir);
  return SaveAsRead(store) + (store.persistent() ? " | kept" : " | not kept") +
         (store.heldElsewhere() ? " | held elsewhere" : "") + " | " +
         std::to_string(log::Count("progress will not be kept", LogLevel::Warning)) + " said so";
}

// Both stores live in this one process, so the refusal has to work between two stores of the same
// game as well as between two games.
TEST(KeyValueStoreFolder, ASecondStoreIsRefusedWhileTheFirstIsOpen) {
  log::Clear();
  TempDir dir;
  auto first = std::make_unique<KeyValueStore>(dir.path());
  // Written before the second store opens: when that store finds no "cash", it is because it was
  // refused the save, not because the save was empty.
  ASSERT_TRUE(first->SetInt("cash", 10));
  {
    KeyValueStore second(dir.path());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_FALSE(second.persistent());
    EXPECT_FALSE(second.HasKey("cash"));
    // The refused store may still be written to, but its 99 must stay out of the file. The third
    // store reading 10 below is what proves it.
    second.SetInt("cash", 99);
    EXPECT_EQ(log::Count(dir / "save.db: another game is using this save", LogLevel::Error), 1u);
  }
  // The second store has been closed by now. Its closing must not cost the first one its hold on
  // the folder or its ability to write.
  EXPECT_TRUE(first->SetInt("levelCount", 2));
  // The first store must be gone before the third opens, or the third would be refused just as the
  // second was.
  first.reset();
  KeyValueStore third(dir.path());
  EXPECT_FALSE(third.heldElsewhere());
  EXPECT_EQ(third.GetInt("cash"), 10);
  EXPECT_EQ(third.GetInt("levelCount"), 2);
}

// The child holds the save open and is killed without any chance to close it. The hold on the
// folder has to end with the process, and what was committed has to stay.
TEST(KeyValueStoreFolder, AKilledGameLetsGoOfTheFolder) {
  TempDir dir;
  // The child sends one byte through this pipe once its store is open and written to, so the
  // parent waits for exactly that moment instead of sleeping for a guessed time.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    KeyValueStore store(dir.path());
    store.SetInt("cash", 5);
    // Sent only after SetInt has returned, so "cash" is already set when the parent goes on. _exit
    // leaves without running destructors or the exit handlers copied from the parent.
    if (write(ready[1], "x", 1) != 1) _exit(1);
    // Keeps the store open until the signal comes; returning from here would close nothing cleanly
    // either, as _exit follows.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // A temporary store, gone at the end of the statement, so it cannot be what holds the folder
  // when `after` opens.
  EXPECT_TRUE(KeyValueStore(dir.path()).heldElsewhere());
  kill(pid, SIGKILL);
  int status = 0;
  // kill only sends the signal. Once waitpid has returned the child has ended and its files are
  // closed, so the next open does not race with it.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  KeyValueStore after(dir.path());
  EXPECT_FALSE(after.heldElsewhere());
  EXPECT_EQ(after.GetInt("cash"), 5);
  close(ready[0]);
  close(ready[1]);
}

// Stores that can only read lose nothing to each other, but one that writes keeps them out.
TEST(KeyValueStoreFolder, StoresThatOnlyReadShareTheFolderButNotWithOneThatWrites) {
  TempDir parent;
  // The player's folder lies inside the temporary one, so its owner and mode can be changed
  // without touching the folder TempDir itself looks after.
  const std::string dir = test::PlayerFolder(parent.path());
  test::WriteSave(dir);
  test::GiveToPlayer(dir);
  chmod((dir + "/save.db").c_str(), 0444);
  // Both stores are open at the same time here. The expected text ends without " held", so the
  // second must have read the whole save beside the first.
  EXPECT_EQ(AsPlayer([&] {
              KeyValueStore one(dir);
              KeyValueStore two(dir);
              return SaveAsRead(one) + " / " + SaveAsRead(two) + (two.heldElsewhere() ? " held" : "");
            }),
            std::string(kSaveAsRead) + " / " + kSaveAsRead);
  // Stays open to the end of the test, so the player's store below meets a folder that is in use.
  KeyValueStore writer(dir);  // root may write whatever the bits say
  if (!writer.persistent()) GTEST_SKIP() << "the tests run as a user who cannot write the save either";
  // A store that is refused reads nothing, not even the save it could have read, and gives the
  // reason as "held elsewhere": the warning about progress not being kept is counted 0 times.
  EXPECT_EQ(AsPlayer([&] { return Opened(dir); }),
            std::string(kNothingRead) + " | not kept | held elsewhere | 0 said so");
}

// One state of the folder before the disk fills up: how to make it, what the store must read from
// it, and a part of the warning it must log.
struct FullCase {
  const char* name;
  void (*prepare)(const std::string& dir);
  const char* read;
  const char* warning;
};

// GoogleTest calls this to show the parameter in its messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreFullDiskTest : public ::testing::TestWithParam<FullCase> {};

// The store is opened with no room left, used, and closed. The folder must then look as it did
// before, and once there is room the same save must be writable again.
TEST_P(KeyValueStoreFullDiskTest, PlaysFromTheSaveAsItIsAndLeavesNoFile) {
  const FullCase& c = GetParam();
  TempDir dir;
  c.prepare(dir.path());
  // Taken after the save is prepared and before the disk is filled, so it shows the folder exactly
  // as the store has to leave it.
  const auto before = Snapshot(dir.path());
  test::FullDisk disk;
  disk.Fill(dir.path());
  {
    log::Clear();
    KeyValueStore store(dir.path());
    EXPECT_EQ(SaveAsRead(store), c.read);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log::Count("progress will not be kept", LogLevel::Warning), 1u);
    EXPECT_TRUE(log::Contains(c.warning, LogLevel::Warning)) << test::Said();
    EXPECT_TRUE(store.SetInt("cash", 7));  // the game goes on, in memory
    EXPECT_EQ(store.GetInt("cash"), 7);
  }
  // The block above has closed the store, so files it might have put there while open, or left
  // behind on closing, would both show in this comparison.
  EXPECT_EQ(Snapshot(dir.path()), before);
  disk.Free();
  log::Clear();
  KeyValueStore later(dir.path());  // room again: the save is as it was, and written to
  EXPECT_TRUE(later.persistent());
  // The warnings were cleared after the disk was freed, so one found here would come from the new
  // open: the full disk must leave no lasting trace.
  EXPECT_FALSE(log::Contains("save store", LogLevel::Warning));
  EXPECT_TRUE(later.SetInt("cash", 8));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, KeyValueStoreFullDiskTest,
    ::testing::Values(FullCase{"ASave", [](const std::string& d) { test::WriteSave(d); }, kSaveAsRead,
                               "playing from this save"},
                      FullCase{"ASaveWithACommitStillInItsLog",
                               [](const std::string& d) {
                                 test::WriteSave(d);
                                 // The update is committed only in the log, so the expected line
                                 // says cash 400. A store that ignored a log it could not fold
                                 // into the file would read the older 310.
                                 test::LeaveInLog(d, "UPDATE entries SET value = 400 WHERE key = 'cash'");
                               },
                               "session 1 unlock 0.550000 cash 400 level 3 scene 3 quit -8584030512007824797",
                               "playing from this save"},
                      FullCase{"NoSave", [](const std::string&) {}, kNothingRead, "a new game starts"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save the player may not write: played from, and nothing is left beside it, so once it is
// writable again the game saves as before.
struct ReadOnlyCase {
  const char* name;
  bool withLog;  // a commit still in the save's log
  // The folder's mode decides whether files can be made beside the save, the files' mode whether
  // the save itself can be written. With 0555 and 0644 the save's bits allow writing, but no
  // journal can be created next to it.
  mode_t folder, files;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(KeyValueStoreReadOnlyTest, LeavesNoFileAndSavesOnceWritable) {
  const ReadOnlyCase& c = GetParam();
  TempDir parent;
  const std::string dir = test::PlayerFolder(parent.path());
  test::WriteSave(dir);
  if (c.withLog) test::LeaveInLog(dir, "UPDATE entries SET value = 400 WHERE key = 'cash'");
  test::GiveToPlayer(dir);
  // The saved cash is 310 and the commit in the log raises it to 400, so the number read tells
  // whether the log was taken into account.
  const std::string cash = c.withLog ? "cash 400" : "cash 310";
  for (const auto& e : fs::directory_iterator(dir)) chmod(e.path().c_str(), c.files);
  chmod(dir.c_str(), c.folder);
  // The modes are already set, so this is the folder as the player's game finds it.
  const auto before = Snapshot(dir);
  const std::string opened = AsPlayer([&] { return Opened(dir); });
  EXPECT_NE(opened.find(cash), std::string::npos) << opened;
  // "held elsewhere" would stand between these two parts, so this match also shows that the store
  // was not refused for being in use.
  EXPECT_NE(opened.find("| not kept | 1 said so"), std::string::npos) << opened;
  EXPECT_EQ(Snapshot(dir), before);

  // Makes the same files writable again without replacing any of them, so the next open works on
  // what the read-only run left.
  for (const auto& e : fs::directory_iterator(dir)) chmod(e.path().c_str(), 0644);
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(AsPlayer([&] {
              KeyValueStore store(dir);
              return std::string(store.SetInt("levelCount", 4) ? "written" : "refused") +
                     (store.persistent() ? " and kept" : "");
            }),
            "written and kept");
  // A new store in the test's own process: it can only see what the player's process got onto the
  // disk.
  KeyValueStore store(dir);
  EXPECT_EQ(store.GetInt("levelCount"), 4);
  // The commit that sat in the log during the read-only run must still count after the save has
  // been written to.
  EXPECT_EQ(store.GetInt("cash"), c.withLog ? 400 : 310);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyValueStoreReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"AReadOnlySave", false, 0755, 0444},
                                           ReadOnlyCase{"AReadOnlySaveWithACommitInItsLog", true, 0755, 0444},
                                           ReadOnlyCase{"AReadOnlyFolder", false, 0555, 0644},
                                           ReadOnlyCase{"AReadOnlyFolderWithACommitInItsLog", true, 0555, 0644}),
                         [](const auto& info) { return std::string(info.param.name); });

// Journal files the player cannot write, left by another user or an older build: they must
// not stop the game saving, and a commit in one is not lost.
struct StaleCase {
  const char* name;
  void (*leave)(const std::string& dir);
  int cash;
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreStaleJournalTest : public ::testing::TestWithParam<StaleCase> {};

TEST_P(KeyValueStoreStaleJournalTest, DoesNotStopTheGameSaving) {
  const StaleCase& c = GetParam();
  TempDir parent;
  const std::string dir = test::PlayerFolder(parent.path());
  test::WriteSave(dir);
  test::GiveToPlayer(dir);
  // Comes after GiveToPlayer, so files made here keep the test's own user as owner. The other way
  // round they would belong to the player, who could then simply change them.
  c.leave(dir);  // as another user
  // A case may leave only one of the two files. chmod then fails for the other, and its result is
  // ignored on purpose of the loop covering all cases.
  for (const char* side : {"-wal", "-shm"}) chmod((dir + "/save.db" + side).c_str(), 0444);
  EXPECT_EQ(AsPlayer([&] {
              log::Clear();
              KeyValueStore store(dir);
              // Done before the line is put together, so the kept state and the error count
              // describe the store after its first write.
              const bool written = store.SetInt("levelCount", 9);
              return std::to_string(store.GetInt("cash")) + (written ? " written" : " refused") +
                     (store.persistent() ? " and kept" : "") + ", " +
                     std::to_string(log::Count("save store", LogLevel::Error)) + " errors";
            }),
            std::to_string(c.cash) + " written and kept, 0 errors");
  KeyValueStore store(dir);
  EXPECT_EQ(store.GetInt("levelCount"), 9);
  EXPECT_EQ(store.GetInt("cash"), c.cash);
}

INSTANTIATE_TEST_SUITE_P(Journals, KeyValueStoreStaleJournalTest,
                         ::testing::Values(StaleCase{"SharedMemoryFile",
                                                     [](const std::string& d) {
                                                       // There is no log here, so the save's own 310 is
                                                       // what must be read.
                                                       test::WriteBytes(d + "/save.db-shm", std::string(32768, '\0'));
                                                     },
                                                     310},
                                           StaleCase{"BothEmpty",
                                                     [](const std::string& d) {
                                                       test::WriteBytes(d + "/save.db-shm", std::string(32768, '\0'));
                                                       // A log without content holds no commit, so the cash
                                                       // stays 310 here too.
                                                       test::WriteBytes(d + "/save.db-wal", "");
                                                     },
                                                     310},
                                           StaleCase{"ALogHoldingACommit",
                                                     [](const std::string& d) {
                                                       // The file says 310 and the log 400. Getting rid of
                                                       // the unwritable log without first reading it would
                                                       // give 310 and fail the case.
                                                       test::LeaveInLog(
                                                           d, "UPDATE entries SET value = 400 WHERE key = 'cash'");
                                                     },
                                                     400}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
