#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Subsystem.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Persistent integer, float and string entries with defaults, kept in `save.db` (SQLite, WAL).
// Every plain set is its own committed transaction; WriteBatch groups several into one.
// A file that cannot be opened or read as a store is renamed `save.db.corrupt-N` (kept) and
// the store starts empty with a warning. An entry of another kind or out of range is read as
// the default with a warning, after a copy of the file is kept under the same kind of name.
// In a folder it may not write to, the store plays from a copy of the save in memory and says
// once that progress will not be kept.
class KeyValueStore : public Subsystem {
 public:
  static constexpr const char* kFileName = "save.db";
  // Pass as the data folder for a store that lives in memory only (tests).
  static constexpr const char* kInMemory = ":memory:";

  // Opens or creates `<dataDir>/save.db`, creating the folder if needed.
  explicit KeyValueStore(const std::string& dataDir);
  ~KeyValueStore() override;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Reads give `fallback` when the key is absent, and when it holds another kind or a value out
  // of the kind's range (reported as by ReportBadEntry).
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool HasKey(std::string_view key) const;

  // Writes replace the key whatever kind it held. False (and an error in the log) on failure.
  // SQLite keeps no NaN: a NaN float is stored empty and reads back as the default.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);

  // Runs `writes` inside one transaction: the sets it makes are committed together or, if it
  // throws or a write fails, not at all. Nested calls join the outer batch.
  bool WriteBatch(const std::function<void(KeyValueStore&)>& writes);

  // Warns that entry `key` cannot be used (`problem` says why) and, the first time per store,
  // keeps a copy of the file aside, so the value is not lost when the default overwrites it.
  void ReportBadEntry(std::string_view key, std::string_view problem) const;

  // The database file, or ":memory:" (also when playing from a save that cannot be written).
  const std::string& path() const { return path_; }
  // Writes reach the disk (false for a memory store and a read-only data folder).
  bool persistent() const { return path_ != kInMemory; }

 private:
  bool Open();
  bool Prepare();  // on the open connection: journal, integrity check, schema, statements
  void Close();
  void OpenFromReadOnlyFolder(const std::string& dataDir, std::string file);
  std::string MoveAside();  // the name the file was kept under, or "" on failure
  std::string FreeCopyName() const;
  bool Exec(const char* sql);
  bool Step(sqlite3_stmt* s, std::string_view what, std::string_view key);
  bool Put(std::string_view key, const char* kind, const std::function<void(sqlite3_stmt*)>& bindValue);
  template <class T, class F>
  T Get(std::string_view key, const char* kind, T fallback, F read) const;
  void Fail(std::string_view what, std::string_view key);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  int lastRc_ = 0;
  std::string lastError_;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  mutable std::string keptCopy_;  // where ReportBadEntry kept the file, once per store
};

}  // namespace engine
