#pragma once
// Saves as the game leaves them, and raw looks at their files behind the store's back.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"

namespace engine::test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every line of the engine log, for a failure message.
inline std::string Said() {
  std::string text;
  for (const auto& line : log::Lines()) text += line.text + "\n";
  return text;
}

// Overwrites one byte of `path` in place, as a failing disk would.
inline void PatchByte(const std::string& path, size_t at, char value) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(at));
  f.put(value);
}

// Every file of a folder with its size and a digest of its bytes.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string bytes = ReadBytes(e.path().string());
    files[e.path().filename().string()] =
        std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>()(bytes));
  }
  return files;
}

// The entries a game has written after two won levels.
inline void WriteSave(const std::string& dir) {
  KeyValueStore store(dir);
  ASSERT_TRUE(store.WriteBatch([](KeyValueStore& s) {
    s.SetInt("_sessionNumber", 1);
    s.SetFloat("chinaUnlock", 0.55f);
    s.SetInt("cash", 310);
    s.SetInt("levelCount", 3);
    s.SetInt("latestSceneIDPlayed", 3);
    s.SetString("stopPlayTimeStr", "-8584030512007824797");
  }));
}

// The entries of WriteSave, each read through `store`, as one line to compare.
inline std::string SaveAsRead(const KeyValueStore& store) {
  return "session " + std::to_string(store.GetInt("_sessionNumber", -1)) + " unlock " +
         std::to_string(store.GetFloat("chinaUnlock", -1)) + " cash " + std::to_string(store.GetInt("cash", -1)) +
         " level " + std::to_string(store.GetInt("levelCount", -1)) + " scene " +
         std::to_string(store.GetInt("latestSceneIDPlayed", -1)) + " quit " + store.GetString("stopPlayTimeStr", "-");
}
inline constexpr const char* kSaveAsRead =
    "session 1 unlock 0.550000 cash 310 level 3 scene 3 quit -8584030512007824797";
inline constexpr const char* kNothingRead = "session -1 unlock -1.000000 cash -1 level -1 scene -1 quit -";

// Runs `sql` on `file` with a connection of its own; the first column of each row, one a line,
// or "error: ..." when it fails.
inline std::string Query(const std::string& file, const std::string& sql, int flags = SQLITE_OPEN_READWRITE) {
  sqlite3* db = nullptr;
  std::string out;
  int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
  sqlite3_stmt* s = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      out += std::string(text ? text : "NULL") + "\n";
    }
  }
  if (rc != SQLITE_DONE) out += std::string("error: ") + sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// What the full integrity check says of `file` as it is on disk, journal files ignored.
inline std::string Integrity(const std::string& file) {
  return Query("file:" + file + "?mode=ro&immutable=1", "PRAGMA integrity_check", SQLITE_OPEN_READONLY);
}

// Damages of a save on disk.
inline constexpr size_t kPage = 4096;

inline size_t PageStart(const std::string& file, const std::string& object) {
  const std::string root =
      Query("file:" + file + "?immutable=1", "SELECT rootpage FROM sqlite_master WHERE name = '" + object + "'",
            SQLITE_OPEN_READONLY);
  return (std::stoul(root) - 1) * kPage;
}

inline std::string FlipIndexedKey(const std::string& file, std::string bytes) {
  // One letter of "levelCount" in the key index: the table row is whole, but the key no longer
  // leads to it.
  const size_t page = PageStart(file, "sqlite_autoindex_entries_1");
  const size_t at = bytes.find("levelCount", page);
  EXPECT_LT(at, page + kPage);
  bytes[at + 9] ^= 1;
  return bytes;
}

inline std::string Flip40AtTheEnd(const std::string&, std::string bytes) {
  for (size_t i = bytes.size() - 40; i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
  return bytes;
}

inline std::string CutTheLastByte(const std::string&, std::string bytes) {
  bytes.pop_back();
  return bytes;
}

// A foreign WAL: made by another program's database, left beside this save.
inline std::string ForeignLog(const std::string& dir) {
  const std::string other = dir + "/other.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                         "INSERT INTO notes(body) VALUES('a'), ('b'), ('c');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::string log = ReadBytes(other + "-wal");  // while open: not folded into its file yet
  sqlite3_close(db);
  std::filesystem::remove(other);
  return log;
}

// Runs `body` in a child process as an unprivileged user (permission bits hold even when the
// tests run as root) and gives what it returned, or why it gave nothing.
inline std::string AsPlayer(const std::function<std::string()>& body) {
  int report[2];
  if (pipe(report) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(120);
    const std::string text = body();
    const bool sent = write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(sent ? 0 : 121);
  }
  close(report[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(report[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the player's process failed";
  return text;
}

// Leaves the commit of `sql` only in the save's log, as a game killed before it closed does.
inline void LeaveInLog(const std::string& dir, const std::string& sql) {
  const std::string file = dir + "/save.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string main = ReadBytes(file), log = ReadBytes(file + "-wal");
  sqlite3_close(db);
  WriteBytes(file, main);
  WriteBytes(file + "-wal", log);
  std::filesystem::remove(file + "-shm");
}

// A folder the unprivileged user owns.
inline std::string PlayerFolder(const std::string& parent) {
  const std::string dir = parent + "/data";
  std::filesystem::create_directory(dir);
  chmod(parent.c_str(), 0755);
  if (getuid() == 0) {
    EXPECT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  }
  return dir;
}

// Makes the unprivileged user the owner of every file in `dir`.
inline void GiveToPlayer(const std::string& dir) {
  if (getuid() != 0) return;
  for (const auto& e : std::filesystem::directory_iterator(dir)) EXPECT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
}

}  // namespace engine::test
