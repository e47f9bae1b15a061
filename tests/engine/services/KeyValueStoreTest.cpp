/*
 * Checks that what is set in a KeyValueStore comes back when its folder is opened again, and that
 * bad entries, broken files, interrupted batches and killed processes leave a save the game can go
 * on from. Several tests write through one store, let it close at the end of a block or statement,
 * and open another on the same folder, which can only know what reached save.db. Plant and
 * RawValue go round the store and use SQLite directly, to put in values it would refuse and to see
 * what is really stored. Tests that count warnings start from an empty log.
 */
#include "engine/services/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // bytes are there for the next open.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  // The log is shared by the tests in this process; without this, a check that nothing was logged
  // could fail because of an earlier test.
  void SetUp() override { log::Clear(); }
  TempDir dir;
};

// The defaults passed after reopening differ from the stored values, so a lost entry cannot pass
// for one that was read.
TEST_F(KeyValueStoreTest, EachKindSurvivesReopening) {
  {
    KeyValueStore store(dir.path());
    EXPECT_TRUE(store.SetInt("cash", 1250));
    // The smallest 32-bit int, written as a subtraction because 2147483648 by itself does not fit
    // an int.
    EXPECT_TRUE(store.SetInt("negative", -2147483647 - 1));
    EXPECT_TRUE(store.SetFloat("chinaUnlock", -0.15f));
    EXPECT_TRUE(store.SetString("stopPlayTimeStr", "-8584911007894775808"));
    // An empty string is a value, not an absent key: reading it back must give "" and not the
    // default "x".
    EXPECT_TRUE(store.SetString("empty", ""));
  }
  EXPECT_TRUE(fs::exists(dir / "save.db"));
  KeyValueStore store(dir.path());
  EXPECT_EQ(store.GetInt("cash", 7), 1250);
  EXPECT_EQ(store.GetInt("negative", 7), -2147483647 - 1);
  EXPECT_EQ(store.GetFloat("chinaUnlock", 7), -0.15f);  // exact: a float widened to a double and back
  EXPECT_EQ(store.GetString("stopPlayTimeStr", "x"), "-8584911007894775808");
  EXPECT_EQ(store.GetString("empty", "x"), "");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_FALSE(log::Contains("save store", LogLevel::Warning));
}

// Without a default of its own a read gives 0, 0.0f or an empty string, and HasKey is the way to
// tell that from a stored zero.
TEST_F(KeyValueStoreTest, AbsentKeysGiveTheDefault) {
  KeyValueStore store(dir.path());
  EXPECT_FALSE(store.HasKey("levelCount"));
  EXPECT_EQ(store.GetInt("levelCount", 1), 1);
  EXPECT_EQ(store.GetInt("levelCount"), 0);
  EXPECT_EQ(store.GetFloat("chinaUnlock"), 0.0f);
  EXPECT_EQ(store.GetString("stopPlayTimeStr"), "");
  EXPECT_EQ(store.GetString("stopPlayTimeStr", "fallback"), "fallback");
}

// Kinds are never converted into each other, not even an int into a float, where 5 would fit
// exactly.
TEST_F(KeyValueStoreTest, ReadingAnotherKindGivesTheDefault) {
  KeyValueStore store(dir.path());
  store.SetInt("i", 5);
  store.SetFloat("f", 2.5f);
  store.SetString("s", "12");
  EXPECT_EQ(store.GetFloat("i", -1), -1);
  EXPECT_EQ(store.GetString("i", "d"), "d");
  EXPECT_EQ(store.GetInt("f", -1), -1);
  EXPECT_EQ(store.GetString("f", "d"), "d");
  EXPECT_EQ(store.GetInt("s", -1), -1);  // no conversion of the text "12"
  EXPECT_EQ(store.GetFloat("s", -1), -1);
  // HasKey asks only whether the key is there, whatever its kind, and the failed reads above have
  // removed nothing.
  EXPECT_TRUE(store.HasKey("i") && store.HasKey("f") && store.HasKey("s"));
}

// Puts `value` (an SQL literal) under `key` with the stored kind `kind`, behind the store's back,
// as an older build or a hand edit would.
void Plant(const std::string& file, const std::string& key, const std::string& kind, const std::string& value) {
  { KeyValueStore(fs::path(file).parent_path().string()).SetInt("other", 77); }
  // The store opened on the line before has made the file and its table and is closed again, so
  // this connection has the database to itself. Its "other" entry shows later that the rest of the
  // save survives.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The parts are pasted into the statement as they are, which lets `value` be any SQL literal,
  // such as NULL or x'00ff'. Key and kind must therefore contain no quote.
  const std::string sql =
      "INSERT OR REPLACE INTO entries(key, kind, value) VALUES('" + key + "', '" + kind + "', " + value + ")";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // Does nothing when there was no error, as SQLite allows a null pointer here.
  sqlite3_free(error);
  sqlite3_close(db);
}

// The raw stored value of `key` in the database `file`, as text.
std::string RawValue(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  // Also the answer when the file cannot be opened or the query fails, so a comparison with a real
  // value fails in those cases too.
  std::string out = "(absent)";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    // quote() keeps the stored type visible: the number 77 gives int:77, while the text abc in an
    // int entry gives int:'abc'. A NULL comes out as the word NULL instead of making the whole
    // result null.
    const std::string sql = "SELECT kind || ':' || quote(value) FROM entries WHERE key = '" + key + "'";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The statement has to go before the connection, as sqlite3_close refuses while one is left.
    // Finalizing a null statement does nothing.
    sqlite3_finalize(s);
  }
  // Needed after a failed open too, since SQLite usually hands out a connection object even then.
  sqlite3_close(db);
  return out;
}

// One entry the store could not have given back as asked, with the read that meets it and the text
// the warning must contain.
struct BadEntry {
  const char* name;
  const char* kind;    // as stored
  const char* value;   // SQL literal
  const char* readAs;  // int, float or string
  const char* shown;   // how the warning shows the value
};

void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreBadEntryTest : public ::testing::TestWithParam<BadEntry> {
 protected:
  void SetUp() override { log::Clear(); }
  TempDir dir;
};

// A value that cannot be what the game reads is not silently replaced by the default: the
// player is told, and the file as it was stays beside the save.
TEST_P(KeyValueStoreBadEntryTest, WarnsKeepsACopyAsideAndGivesTheDefault) {
  const BadEntry& c = GetParam();
  const std::string file = dir / "save.db";
  Plant(file, "levelCount", c.kind, c.value);
  // Kept in its raw form before the store opens, to compare with the copy set aside later.
  const std::string planted = RawValue(file, "levelCount");
  {
    KeyValueStore store(dir.path());
    // Made a std::string so that the comparisons below look at the text and not at pointers.
    const std::string kind = c.readAs;
    if (kind == "int") {
      EXPECT_EQ(store.GetInt("levelCount", 1), 1);
    } else if (kind == "float") {
      EXPECT_EQ(store.GetFloat("levelCount", 0.5f), 0.5f);
    } else {
      EXPECT_EQ(store.GetString("levelCount", "d"), "d");
    }
    // Exactly one warning for one read, naming the key, so the player can tell which value was not
    // used.
    EXPECT_EQ(log::Count("entry 'levelCount'", LogLevel::Warning), 1u);
    EXPECT_TRUE(log::Contains(c.shown, LogLevel::Warning)) << log::Lines().back().text;
    EXPECT_TRUE(log::Contains("save.db.corrupt-1", LogLevel::Warning));
    // A second bad read warns again but keeps no second copy.
    store.GetInt("levelCount", 1);
    // Each bad read is reported, but the copy is made once per open store: a value read over and
    // over must not fill the folder with copies.
    EXPECT_EQ(log::Count("entry 'levelCount'", LogLevel::Warning), 2u);
    EXPECT_FALSE(fs::exists(dir / "save.db.corrupt-2"));
    EXPECT_TRUE(store.SetInt("levelCount", 4));  // the game goes on and overwrites it
    EXPECT_EQ(store.GetInt("other"), 77);
  }
  // The copy was made before the entry was overwritten with 4, so it must still hold the planted
  // value, and the rest of the save with it.
  EXPECT_EQ(RawValue(dir / "save.db.corrupt-1", "levelCount"), planted);
  EXPECT_EQ(RawValue(dir / "save.db.corrupt-1", "other"), "int:77");
  EXPECT_EQ(KeyValueStore(dir.path()).GetInt("levelCount"), 4);
}

// The numbers are chosen just for their range: 1000000000000 is whole but above the 32-bit limit
// of 2147483647, and 1e300 fits a double but not a float, which ends near 3.4e38. Each read must
// warn instead of cutting the value to size.
INSTANTIATE_TEST_SUITE_P(Kinds, KeyValueStoreBadEntryTest,
                         ::testing::Values(BadEntry{"TextInAnIntEntry", "int", "'abc'", "int", "'abc'"},
                                           BadEntry{"IntPast32Bits", "int", "1000000000000", "int", "1000000000000"},
                                           BadEntry{"RealInAnIntEntry", "int", "1e12", "int", "1e+12"},
                                           BadEntry{"NothingInAnIntEntry", "int", "NULL", "int", "nothing"},
                                           BadEntry{"StoredAsText", "string", "'abc'", "int", "stored as string 'abc'"},
                                           BadEntry{"FloatPastFloatRange", "float", "1e300", "float", "1e+300"},
                                           BadEntry{"BinaryInAString", "string", "x'00ff'", "string",
                                                    "2 bytes of binary data"}),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite stores a NaN as NULL, so an empty float entry can come from an ordinary SetFloat. It
// gives the default quietly, unlike the empty int entry among the bad ones above.
TEST_F(KeyValueStoreTest, AStoredNanReadsAsTheDefaultWithoutAWarning) {
  KeyValueStore store(dir.path());
  store.SetFloat("chinaUnlock", std::nanf(""));
  EXPECT_EQ(store.GetFloat("chinaUnlock", 0.25f), 0.25f);
  EXPECT_FALSE(log::Contains("save store", LogLevel::Warning));
  EXPECT_FALSE(fs::exists(dir / "save.db.corrupt-1"));
}

TEST_F(KeyValueStoreTest, ASetReplacesTheKindAndDeleteRemoves) {
  KeyValueStore store(dir.path());
  store.SetInt("k", 1);
  store.SetString("k", "now text");
  // The key has one entry, whatever its kind: the int must be gone and not merely hidden behind
  // the text.
  EXPECT_EQ(store.GetInt("k", -1), -1);
  EXPECT_EQ(store.GetString("k"), "now text");
  EXPECT_TRUE(store.DeleteKey("k"));
  EXPECT_FALSE(store.HasKey("k"));
  // Deleting a key that does not exist counts as success, since the result is what the caller
  // wanted.
  EXPECT_TRUE(store.DeleteKey("never there"));
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreDataNotSql) {
  // Pasted into a statement this would end the text early and drop the table, so it only comes
  // back unchanged if keys and values are bound as data.
  const std::string nasty = "x'); DROP TABLE entries; --";
  {
    KeyValueStore store(dir.path());
    store.SetString(nasty, nasty);
    store.SetInt("after", 3);
    // The length of 10 is needed, as the constructor would otherwise stop at the zero byte: three
    // letters, the zero, six letters.
    store.SetString(std::string("nul\0inside", 10), "v");
  }
  KeyValueStore store(dir.path());
  EXPECT_EQ(store.GetString(nasty), nasty);
  EXPECT_EQ(store.GetInt("after"), 3);
  EXPECT_EQ(store.GetString(std::string("nul\0inside", 10)), "v");
  // True only if the key was stored in full; one cut at its zero byte would be found as "nul".
  EXPECT_FALSE(store.HasKey("nul"));
}

TEST_F(KeyValueStoreTest, InMemoryStoreWritesNoFile) {
  KeyValueStore store(KeyValueStore::kInMemory);
  store.SetInt("a", 1);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(store.path(), ":memory:");
}

TEST_F(KeyValueStoreTest, MissingDataFolderIsCreated) {
  // Three levels that do not exist yet, so creating only the last one would not be enough.
  const std::string nested = dir / "a/b/c";
  { KeyValueStore(nested).SetInt("x", 9); }
  EXPECT_EQ(KeyValueStore(nested).GetInt("x"), 9);
}

// What a batch wrote is kept as a whole when the function returns, and dropped as a whole when it
// throws.
TEST_F(KeyValueStoreTest, BatchCommitsTogetherAndRollsBackOnThrow) {
  {
    KeyValueStore store(dir.path());
    store.SetInt("cash", 10);
    EXPECT_TRUE(store.WriteBatch([](KeyValueStore& s) {
      s.SetInt("cash", 20);
      s.SetInt("levelCount", 2);
      EXPECT_EQ(s.GetInt("cash"), 20);  // the batch reads its own writes
      // A batch inside a batch must work, although SQLite does not allow a BEGIN inside an open
      // transaction. Its value is kept along with the outer batch's.
      s.WriteBatch([](KeyValueStore& inner) { inner.SetInt("latestSceneIDPlayed", 3); });
    }));
    // The exception has to reach the caller after the rollback; swallowing it would hide that the
    // batch was not written.
    EXPECT_THROW(store.WriteBatch([](KeyValueStore& s) {
      s.SetInt("cash", 999);
      s.SetString("half", "written");
      throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    // A plain set after a failed batch is its own transaction again.
    store.SetInt("later", 1);
  }

  KeyValueStore reopened(dir.path());
  // 20 comes from the first batch. A 999 would mean that the second one had been partly kept.
  EXPECT_EQ(reopened.GetInt("cash"), 20);
  EXPECT_EQ(reopened.GetInt("levelCount"), 2);
  EXPECT_EQ(reopened.GetInt("latestSceneIDPlayed"), 3);
  EXPECT_FALSE(reopened.HasKey("half"));
  EXPECT_EQ(reopened.GetInt("later"), 1);
}

// A child process writes and is killed with SIGKILL at a chosen point; what it committed must
// be there in full and what it had not committed must be absent in full.
struct KillCase {
  const char* name;
  // The set with this number is the first that is not made: 17 kills the child after k0 to k16. 40
  // is reached only after the loop, with all sets made but the batch still open.
  int killAfterSets;  // inside the batch; -1: after the batch returned
  // Whether all of the batch must be found afterwards; there is no case in which a part of it may
  // be.
  bool expectBatch;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KeyValueStoreKillTest : public ::testing::TestWithParam<KillCase> {
 protected:
  TempDir dir;
};

TEST_P(KeyValueStoreKillTest, KilledProcessLeavesAllOrNothing) {
  constexpr int kKeys = 40;
  const KillCase c = GetParam();
  { KeyValueStore(dir.path()).SetInt("committed before", 1); }
  // The store that wrote the first entry is already closed here, so the child inherits no open
  // database.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Child: a fresh connection (never one inherited across fork), no gtest, no clean exit.
    {
      KeyValueStore store(dir.path());
      // Committed on its own before the batch begins, so it has to survive in every case,
      // including those that lose the batch.
      store.SetInt("plain set", 5);
      store.WriteBatch([&](KeyValueStore& s) {
        for (int i = 0; i < kKeys; ++i) {
          // SIGKILL cannot be caught, so no destructor and no rollback code runs; only what is on
          // disk counts.
          if (i == c.killAfterSets) raise(SIGKILL);
          s.SetInt("k" + std::to_string(i), i);
        }
        if (c.killAfterSets == kKeys) raise(SIGKILL);
      });
      if (c.killAfterSets < 0) raise(SIGKILL);  // before the store is closed
    }
    // Reached only if none of the kills happened. The parent then sees a normal exit and stops the
    // test.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Makes sure the child died by the signal; otherwise the checks below would say nothing about
  // being killed.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  KeyValueStore store(dir.path());
  EXPECT_EQ(store.GetInt("committed before"), 1);
  EXPECT_EQ(store.GetInt("plain set"), 5);
  int present = 0;
  // The default of -1 equals no i, so a missing key is not counted, not even k0, whose value is 0.
  for (int i = 0; i < kKeys; ++i) present += store.GetInt("k" + std::to_string(i), -1) == i;
  // All 40 or none: finding 17 in the case killed midway would mean that half a batch had been
  // kept.
  EXPECT_EQ(present, c.expectBatch ? kKeys : 0);
}

INSTANTIATE_TEST_SUITE_P(Points, KeyValueStoreKillTest,
                         ::testing::Values(KillCase{"BeforeFirstSet", 0, false}, KillCase{"MidBatch", 17, false},
                                           KillCase{"AllSetButNotCommitted", 40, false},
                                           KillCase{"AfterCommit", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  // Bytes that do not start like an SQLite file at all, so there is nothing to recover from them.
  const std::string junk(8192, 'Z');
  WriteBytes(dir / "save.db", junk);
  {
    KeyValueStore store(dir.path());
    EXPECT_FALSE(store.HasKey("cash"));
    EXPECT_TRUE(store.SetInt("cash", 42));
  }
  // The junk must be kept unchanged, even though the store has since made a new save under the old
  // name.
  EXPECT_EQ(ReadBytes(dir / "save.db.corrupt-1"), junk);
  EXPECT_TRUE(log::Contains("save.db.corrupt-1", LogLevel::Warning));
  EXPECT_EQ(KeyValueStore(dir.path()).GetInt("cash"), 42);  // the new file works and persists

  // A second bad file is kept under the next number; the first copy stays untouched.
  const std::string junk2 = "SQLite format 3" + std::string(100, '\x01');
  WriteBytes(dir / "save.db", junk2);
  KeyValueStore again(dir.path());
  EXPECT_FALSE(again.HasKey("cash"));
  // The first copy must not be overwritten: the second bad file has to take the next free number.
  EXPECT_EQ(ReadBytes(dir / "save.db.corrupt-1"), junk);
  EXPECT_EQ(ReadBytes(dir / "save.db.corrupt-2"), junk2);
}

TEST_F(KeyValueStoreTest, SaveCutShortIsKeptAside) {
  {
    KeyValueStore store(dir.path());
    store.WriteBatch([](KeyValueStore& s) {
      // 2000 values of 64 letters are 128,000 bytes, so the save has many pages and the cut takes
      // away a large part of them.
      for (int i = 0; i < 2000; ++i) s.SetString("key" + std::to_string(i), std::string(64, 'v'));
    });
  }
  const std::string full = ReadBytes(dir / "save.db");
  // More than 12,288 bytes, so that half of the file is still larger than a single page of 4096
  // and not just a broken header.
  ASSERT_GT(full.size(), 3 * 4096u);
  // The start of the file stays as it was, so its header still looks right; it is the missing
  // pages that have to be noticed.
  WriteBytes(dir / "save.db", full.substr(0, full.size() / 2));
  KeyValueStore store(dir.path());
  EXPECT_FALSE(store.HasKey("key0"));
  EXPECT_TRUE(fs::exists(dir / "save.db.corrupt-1"));
  EXPECT_TRUE(log::Contains("unreadable", LogLevel::Warning));
}

}  // namespace
}  // namespace engine
