#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/services/KeyValueStoreCheck.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Persistent integer, float and string entries with defaults, kept in `save.db` (SQLite, WAL).
// Every plain set is its own committed transaction; WriteBatch groups several into one.
// The file is checked in full when opened. One that is damaged (or found so by a later read or
// write) is kept as `save.db.corrupt-N` and the store goes on from the entries that could still
// be read, with a warning; one that holds what this store never writes (another program's
// database, or a journal beside the save that is not its own) is kept aside with its journal
// files the same way, and the store goes on from the save without that journal when it is
// sound, else afresh. An entry of another kind or out of range is read as the default with a
// warning, after a copy of the file is kept under the same kind of name.
// Where it may not write (a read-only folder or save, a full disk), the store plays from a copy
// of the save in memory, leaves no file behind, and says once that progress will not be kept.
// While open it holds a lock on the data folder: a second store on the same folder, in this
// process or another, is refused (see heldElsewhere), so two games never overwrite each other's
// progress. Stores that can only read share the folder with each other.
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
  // throws or a write fails, not at all. Nested calls join the outer batch. When the batch
  // finds the file damaged, `writes` runs once more on the recovered store.
  bool WriteBatch(const std::function<void(KeyValueStore&)>& writes);

  // Warns that entry `key` cannot be used (`problem` says why) and, the first time per store,
  // keeps a copy of the file aside, so the value is not lost when the default overwrites it.
  void ReportBadEntry(std::string_view key, std::string_view problem) const;

  // The database file, or ":memory:" (also when playing from a save that cannot be written).
  const std::string& path() const { return path_; }
  // Writes reach the disk (false for a memory store and a read-only data folder).
  bool persistent() const { return path_ != kInMemory; }
  // Another store holds the data folder; this one is empty, in memory, and has said so. The
  // game must not go on with it.
  bool heldElsewhere() const { return heldElsewhere_; }

 private:
  bool Open();
  bool Prepare();  // on the open connection: check, journal, schema, statements
  void Close();
  bool LockFolder(const std::string& dataDir, bool shared);
  void OpenInMemoryFrom(const std::string& dataDir, const std::string& why);
  bool Refuse();  // false, with found_ saying why the open failed
  void SetAside(const store::Inspection& found, bool whileRunning);
  void GoOnInMemory(const std::vector<store::SavedEntry>& entries);
  bool WillRecover() const;  // the file was found damaged, and the next write sets it aside
  bool RecoverIfDamaged();
  std::string KeepAside();  // the name the file was kept under, or "" on failure
  std::string FreeCopyName() const;
  bool Exec(const char* sql);
  bool Step(sqlite3_stmt* s, std::string_view what, std::string_view key);
  bool Put(std::string_view key, const char* kind, const std::function<void(sqlite3_stmt*)>& bindValue);
  template <class T, class F>
  T Get(std::string_view key, const char* kind, T fallback, F read) const;
  void Fail(std::string_view what, std::string_view key, int rc) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  int lastRc_ = 0;
  std::string lastError_;
  store::Inspection found_;  // what the last Open found, when it refused the file
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  int folderLock_ = -1;
  bool heldElsewhere_ = false;
  mutable std::string damage_;    // why a read or write found the file damaged; the next write recovers
  bool recovered_ = false;        // once per store: a file damaged again is only reported
  mutable std::string keptCopy_;  // where ReportBadEntry kept the file, once per store
};

}  // namespace engine
