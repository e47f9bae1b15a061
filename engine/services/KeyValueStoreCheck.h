#pragma once
// What the save store checks in a database before it trusts it, and what it can read from one
// it does not. Used only by the store.
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_value;

namespace engine::store {

inline constexpr const char* kEntriesTable = "CREATE TABLE entries(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";

enum class Verdict {
  Sound,    // this game's store, whole
  Damaged,  // this game's store, but not all of it can be read or trusted
  Foreign,  // holds what this store never writes (another program's database or journal)
  Failed,   // could not be checked (busy, out of memory, I/O): says nothing about the file
};

struct Inspection {
  Verdict verdict = Verdict::Sound;
  std::string problem;       // why, when not sound
  int rc = 0;                // the SQLite result behind a failure
  bool entriesOurs = false;  // an `entries` table as this store makes it is there to read
};

// The full integrity check (the store is small), then the schema, then the kind of each entry.
Inspection Inspect(sqlite3* db);

struct ValueFree {
  void operator()(sqlite3_value* v) const;
};

struct SavedEntry {
  std::string key;
  std::string kind;
  std::unique_ptr<sqlite3_value, ValueFree> value;
};

// Every entry of a known kind that can still be read, scanning the table from both ends so one
// bad page costs only the entries on it. Of two rows of one key, the later write wins.
std::vector<SavedEntry> ReadWhatCan(sqlite3* db);

// Writes `entries` into the (empty) store `db` in one transaction; false with the reason.
bool WriteEntries(sqlite3* db, const std::vector<SavedEntry>& entries, std::string& problem);

// The database file `file` as it is on disk, read-only and without its journal: no file is
// created beside it. Null when it cannot be opened.
sqlite3* OpenFileAlone(const std::string& file);

// A damaged or foreign store's entries worth going on from: for a foreign one, those of the
// database file without its journal when that is sound (the journal is most often what is
// foreign), else those of its `entries` table when that is this store's; for a damaged one,
// what can be read of it.
std::vector<SavedEntry> Salvage(sqlite3* db, const Inspection& found, const std::string& file);

// The file exists and is not empty.
bool HasBytes(const std::string& path);
// "1 entry", "6 entries".
std::string Counted(size_t entries);

}  // namespace engine::store
