// Saves damaged on disk, or beside a journal that is not theirs: the store sets the file aside
// and goes on from what could be read of it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"
#include "tests/engine/services/SaveFixture.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::Integrity;
using test::kNothingRead;
using test::kSaveAsRead;
using test::Query;
using test::ReadBytes;
using test::SaveAsRead;
using test::TempDir;
using test::WriteBytes;

using test::kPage;
using test::PageStart;

// One way to damage a save. The function gets the bytes of a good save and returns the damaged
// ones; the test writes them to disk.
struct Damage {
  const char* name;
  // The damaged bytes of the save `file` (which holds `bytes`).
  std::string (*apply)(const std::string& file, std::string bytes);
  // Whether SQLite's quick_check overlooks the damage. It does not compare an index with its
  // table, so a changed letter in an indexed key gets past it.
  bool passesQuickCheck;
};

void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreDamageTest : public ::testing::TestWithParam<Damage> {
 protected:
  // The log outlives a single test, so it is emptied before each one; the exact counts below would
  // otherwise include earlier warnings.
  void SetUp() override { log::Clear(); }
  TempDir dir;
};

// The store must notice the damage on opening, keep the file as it was under another name, and
// carry every entry over into a new save that is sound and can be written to.
TEST_P(KeyValueStoreDamageTest, KeepsTheFileAsideAndGoesOnFromAllThatCouldBeRead) {
  const Damage& c = GetParam();
  const std::string file = dir / "save.db";
  test::WriteSave(dir.path());
  const std::string damaged = c.apply(file, ReadBytes(file));
  WriteBytes(file, damaged);
  // With immutable=1 SQLite takes no locks and ignores journals, so the check leaves nothing
  // beside the save that could change what the store finds.
  EXPECT_EQ(Query("file:" + file + "?immutable=1", "PRAGMA quick_check", SQLITE_OPEN_READONLY) == "ok\n",
            c.passesQuickCheck);
  // A precondition: if the full check passed, the store would have nothing to find and the rest
  // would prove nothing.
  ASSERT_NE(Integrity(file), "ok\n") << "the damage is one the full check sees";
  {
    KeyValueStore store(dir.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(SaveAsRead(store), kSaveAsRead);
    EXPECT_EQ(log::Count("save store", LogLevel::Warning), 1u);
    // The save has six entries: session, unlock, cash, level, scene and quit. Six in the warning
    // therefore means that none was lost.
    EXPECT_TRUE(log::Contains("kept as " + file + ".corrupt-1, going on from the 6 entries", LogLevel::Warning))
        << test::Said();
    EXPECT_TRUE(store.SetInt("cash", 400));
  }
  // Compared byte for byte: the copy has to be the damaged file itself, not one that was repaired
  // or changed by being opened.
  EXPECT_EQ(ReadBytes(file + ".corrupt-1"), damaged);
  EXPECT_EQ(Integrity(file), "ok\n");
  log::Clear();
  // Opening again must find a sound save: no new warning, no second copy, and the 400 written
  // after the recovery in place of the old cash.
  KeyValueStore again(dir.path());
  EXPECT_EQ(again.GetInt("cash"), 400);
  EXPECT_EQ(again.GetInt("levelCount"), 3);
  EXPECT_FALSE(log::Contains("save store", LogLevel::Warning));
  EXPECT_FALSE(fs::exists(file + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(Damages, KeyValueStoreDamageTest,
                         ::testing::Values(Damage{"OneLetterOfAnIndexedKey", test::FlipIndexedKey, true},
                                           Damage{"FortyBytesAtTheEnd", test::Flip40AtTheEnd, false},
                                           Damage{"CutByItsLastByte", test::CutTheLastByte, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Enough entries for several table pages: a page that cannot be read costs only what is on it.
TEST(KeyValueStoreDamage, ABadPageInTheMiddleCostsOnlyItsEntries) {
  log::Clear();
  TempDir dir;
  const std::string file = dir / "save.db";
  // 600 values of 40 letters are 24,000 bytes before keys and overhead, enough to spread the table
  // over several pages.
  constexpr int kKeys = 600;
  {
    KeyValueStore store(dir.path());
    store.WriteBatch([](KeyValueStore& s) {
      // The letter follows from the number, so each value can be checked from its key alone: k27
      // holds forty times 'b', as 27 % 26 is 1.
      for (int i = 0; i < kKeys; ++i) s.SetString("k" + std::to_string(i), std::string(40, 'a' + i % 26));
    });
  }
  // A leaf page of the table between its first and its last entry: its header made nonsense.
  const std::string leaves =
      Query(file, "SELECT pageno FROM dbstat WHERE name = 'entries' AND pagetype = 'leaf' ORDER BY pageno");
  // Query reports a failure as text that starts with "error". dbstat exists only in an SQLite
  // built with it, and without it there is no way here to pick the page.
  if (leaves.rfind("error", 0) == 0) GTEST_SKIP() << "this SQLite has no dbstat table: " << leaves;
  std::vector<size_t> pages;
  // Reads one page number per line: "4\n7\n9\n" gives 4, 7 and 9. Each line ends in a newline, so
  // the last one is not missed.
  for (size_t at = 0, end; (end = leaves.find('\n', at)) != std::string::npos; at = end + 1)
    pages.push_back(std::stoul(leaves.substr(at, end - at)));
  // With at least five leaves the middle one has others on both sides: of five, index 2 is taken.
  ASSERT_GE(pages.size(), 5u);
  const size_t middle = pages[pages.size() / 2];
  const std::string onIt =
      Query(file, "SELECT count(*) FROM dbstat WHERE pageno = " + std::to_string(middle) + " AND name = 'entries'");
  std::string bytes = ReadBytes(file);
  // SQLite numbers pages from 1, so page 3 starts at 2 * kPage. The first byte of a table page
  // gives its type and 0x55 is no valid type, which makes the whole page unreadable.
  bytes[(middle - 1) * kPage] = 0x55;
  WriteBytes(file, bytes);

  KeyValueStore store(dir.path());
  int read = 0;
  // Adds 1 only when the full value matches, so an entry that is missing or was read wrongly does
  // not count.
  for (int i = 0; i < kKeys; ++i) read += store.GetString("k" + std::to_string(i)) == std::string(40, 'a' + i % 26);
  // More than 450 of the 600 must come back. A recovery that stopped at the bad page would have
  // only about the first half.
  EXPECT_GT(read, kKeys * 3 / 4) << "both ends of the table are read";
  EXPECT_LT(read, kKeys) << "the entries on the bad page are gone";
  // The number told to the player has to agree with the entries that can really be read back by
  // key.
  EXPECT_TRUE(log::Contains("going on from the " + std::to_string(read) + " entries", LogLevel::Warning));
  EXPECT_EQ(ReadBytes(file + ".corrupt-1"), bytes);
}

// One file, or one journal, that this game did not write, put where the save belongs.
struct Stranger {
  const char* name;
  void (*plant)(const std::string& dir);
  const char* read;     // SaveAsRead afterwards
  const char* warning;  // two parts of the one warning
  // Tells whether entries were carried over or the store starts empty.
  const char* goingOn;
};

void PrintTo(const Stranger& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreForeignTest : public ::testing::TestWithParam<Stranger> {
 protected:
  void SetUp() override { log::Clear(); }
  TempDir dir;
};

TEST_P(KeyValueStoreForeignTest, IsKeptAsideWithItsJournalAndTheSaveGoesOn) {
  const Stranger& c = GetParam();
  const std::string file = dir / "save.db";
  c.plant(dir.path());
  // Both files are read before the store opens, as the originals to compare with later. An empty
  // string stands for there being no log.
  const std::string before = ReadBytes(file);
  // This variable does not get in the way of the log functions: before "::" C++ looks only for
  // namespaces and types, so log::Count still means the namespace.
  const std::string log = fs::exists(file + "-wal") ? ReadBytes(file + "-wal") : std::string();
  {
    KeyValueStore store(dir.path());
    EXPECT_EQ(SaveAsRead(store), c.read);
    EXPECT_EQ(log::Count("save store", LogLevel::Warning), 1u);
    EXPECT_TRUE(log::Contains(c.warning, LogLevel::Warning)) << test::Said();
    EXPECT_TRUE(log::Contains(c.goingOn, LogLevel::Warning)) << test::Said();
    // The store goes on as a normal one after setting the file aside; the last check of the test
    // reads this value from disk.
    EXPECT_TRUE(store.SetInt("cash", 1));
  }
  // Kept as it was found: the foreign log not folded into the file.
  EXPECT_EQ(ReadBytes(file + ".corrupt-1"), before);
  // SQLite finds a log by the database's name plus "-wal", so the log has to be renamed along with
  // its file to stay with it.
  EXPECT_EQ(fs::exists(file + ".corrupt-1-wal"), !log.empty());
  if (!log.empty()) {
    EXPECT_EQ(ReadBytes(file + ".corrupt-1-wal"), log);
  }
  // The new save holds the entries table and the index SQLite makes for its key, and nothing of
  // the stranger's tables.
  EXPECT_EQ(Query(file, "SELECT name FROM sqlite_master ORDER BY name"), "entries\nsqlite_autoindex_entries_1\n");
  EXPECT_EQ(KeyValueStore(dir.path()).GetInt("cash"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Strangers, KeyValueStoreForeignTest,
    ::testing::Values(Stranger{"ALogOfAnotherDatabaseBesideTheSave",
                               [](const std::string& d) {
                                 test::WriteSave(d);
                                 // Written after the save, so a good file ends up beside a log
                                 // that belongs to another database. The entries of the file must
                                 // be used and the log must not.
                                 WriteBytes(d + "/save.db-wal", test::ForeignLog(d));
                               },
                               kSaveAsRead, "(table 'notes'); kept as",
                               "with its journal files, going on from the 6 entries"},
                      Stranger{"AnotherProgramsDatabase",
                               [](const std::string& d) {
                                 // No save exists yet in this folder, so the flags must allow the
                                 // file to be created.
                                 Query(d + "/save.db", "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT)",
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
                               },
                               kNothingRead, "holds what this game never writes (table 'notes')", "starting empty"},
                      Stranger{"ATableAddedBesideTheEntries",
                               [](const std::string& d) {
                                 test::WriteSave(d);
                                 Query(d + "/save.db", "CREATE TABLE notes(body TEXT)");
                               },
                               kSaveAsRead, "(table 'notes')", "going on from the 6 entries"},
                      Stranger{"EntriesOfAnotherShape",
                               [](const std::string& d) {
                                 // The table's name is right but it has no "kind" column, so the
                                 // name alone must not be enough for the store to accept it. The
                                 // row added next is not read as cash.
                                 Query(d + "/save.db", "CREATE TABLE entries(key, value)",
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
                                 Query(d + "/save.db", "INSERT INTO entries VALUES('cash', 5)");
                               },
                               kNothingRead, "(a table 'entries' of another shape)", "starting empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file goes bad while the game runs (another program wrote to it, then the disk failed): the
// first write that meets the damage sets the file aside once and is done on the recovered store.
struct FirstWrite {
  const char* name;
  // Gives back what the store's own call returned, so the test can tell whether the caller was
  // told of success.
  bool (*write)(KeyValueStore&);
  // Cash read with a default of -1, as text: "-1" means that the entry is gone.
  const char* cashAfter;
};

void PrintTo(const FirstWrite& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreDamagedWhileOpenTest : public ::testing::TestWithParam<FirstWrite> {
 protected:
  void SetUp() override { log::Clear(); }
  TempDir dir;
};

// The damage comes after a good open, so the check on opening cannot catch it. The first write has
// to notice it, recover, and still be carried out.
TEST_P(KeyValueStoreDamagedWhileOpenTest, TheWriteIsDoneOnWhatCouldBeRead) {
  const FirstWrite& c = GetParam();
  const std::string file = dir / "save.db";
  test::WriteSave(dir.path());
  KeyValueStore store(dir.path());
  ASSERT_EQ(SaveAsRead(store), kSaveAsRead);
  // Looked up while the file is sound, as the place to damage later.
  const size_t index = PageStart(file, "sqlite_autoindex_entries_1");
  // Another connection's commit makes the store read its pages afresh.
  ASSERT_EQ(Query(file, "INSERT INTO entries VALUES('other', 'int', 7)"), "");
  // Moves everything from the log into the file and empties the log. Pages still in the log would
  // be read instead of the file's, and the patch below would go unnoticed. The 0 means the
  // checkpoint was not blocked.
  ASSERT_EQ(Query(file, "PRAGMA wal_checkpoint(TRUNCATE)"), "0\n");
  test::PatchByte(file, index, 0x55);
  // An insert has to update the index, so it must fail here. This shows that the patch hit a page
  // that writes depend on.
  ASSERT_NE(Query(file, "INSERT INTO entries VALUES('probe', 'int', 1)"), "") << "writes now meet the damage";

  EXPECT_EQ(store.GetInt("levelCount"), 3) << "read past the broken index";
  EXPECT_TRUE(c.write(store));
  EXPECT_EQ(std::to_string(store.GetInt("cash", -1)), c.cashAfter);
  EXPECT_EQ(store.GetInt("levelCount"), 3);
  // Committed by the other connection while the store was open; the recovery has to take it along
  // with the store's own entries.
  EXPECT_EQ(store.GetInt("other"), 7);
  // A further write must go straight to the recovered file: the count of one below shows that
  // nothing was set aside a second time.
  EXPECT_TRUE(store.SetInt("after", 1));
  EXPECT_EQ(log::Count("found damaged while the game ran", LogLevel::Warning), 1u);
  EXPECT_TRUE(log::Contains("kept as " + file + ".corrupt-1", LogLevel::Warning));
  EXPECT_EQ(log::Count("save store", LogLevel::Error), 0u) << "nothing failed in the end";
  EXPECT_TRUE(store.persistent());

  EXPECT_EQ(Integrity(file), "ok\n");
  // The copy must still be damaged, whether its check lists problems or fails to run at all.
  EXPECT_EQ(Integrity(file + ".corrupt-1").rfind("ok", 0), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, KeyValueStoreDamagedWhileOpenTest,
    ::testing::Values(FirstWrite{"APlainSet", [](KeyValueStore& s) { return s.SetInt("cash", 999); }, "999"},
                      FirstWrite{"ABatch",
                                 [](KeyValueStore& s) {
                                   // The damage is met inside a transaction, so the batch as a
                                   // whole has to succeed on the recovered store.
                                   return s.WriteBatch([](KeyValueStore& b) {
                                     b.SetInt("cash", 999);
                                     b.SetInt("latestSceneIDPlayed", 4);
                                   });
                                 },
                                 "999"},
                      FirstWrite{"ADelete", [](KeyValueStore& s) { return s.DeleteKey("cash"); }, "-1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
