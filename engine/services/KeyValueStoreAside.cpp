// Copies of the save kept aside: a damaged or foreign file replaced by what could be read of it,
// and the file as it was before a bad entry is overwritten.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"

namespace engine {

namespace fs = std::filesystem;
using store::Counted;
using store::HasBytes;
using store::Verdict;

namespace {

// The file `to` holding exactly `entries`, as this store makes it; false with the reason.
bool BuildStore(const std::string& to, const std::vector<store::SavedEntry>& entries, std::string& problem) {
  std::error_code ec;
  for (const char* side : {"", "-journal"}) fs::remove(to + side, ec);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(to.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  char* message = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, store::kEntriesTable, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  bool ok = rc == SQLITE_OK && store::WriteEntries(db, entries, problem);
  if (sqlite3_close(db) != SQLITE_OK) ok = false;
  if (!ok)
    for (const char* side : {"", "-journal"}) fs::remove(to + side, ec);
  return ok;
}

}  // namespace

void KeyValueStore::SetAside(const store::Inspection& found, bool whileRunning) {
  recovered_ = true;
  damage_.clear();
  std::vector<store::SavedEntry> entries = db_ ? store::Salvage(db_, found, path_) : std::vector<store::SavedEntry>{};
  // Kept as it was found: a foreign log folded into the file would overwrite the save in it.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Close();
  std::string what = found.verdict == Verdict::Foreign ? "holds what this game never writes"
                     : entries.empty()                 ? "unreadable"
                                                       : "damaged";
  if (whileRunning) what = "found damaged while the game ran";
  what = "save store " + path_ + ": " + what + " (" + found.problem + ")";
  const std::string goingOn =
      entries.empty() ? "starting empty" : "going on from the " + Counted(entries.size()) + " that could be read";
  const std::string rebuilt = path_ + ".new";
  std::string problem;
  if (!BuildStore(rebuilt, entries, problem)) {
    LogError(what + "; no new save could be made beside it (" + problem + "), so it stays as it is; " + goingOn +
             ", but progress will not be kept");
    GoOnInMemory(entries);
    return;
  }
  const std::string kept = KeepAside();
  std::error_code ec;
  if (!kept.empty()) fs::rename(rebuilt, path_, ec);
  if (kept.empty() || ec) {
    fs::remove(rebuilt, ec);
    LogError(what + "; it cannot be set aside (" + lastError_ + "), so it stays as it is; " + goingOn +
             ", but progress will not be kept");
    GoOnInMemory(entries);
    return;
  }
  // The new name is on disk before the game writes to it.
  if (folderLock_ >= 0) fsync(folderLock_);
  const bool journals = fs::exists(kept + "-wal", ec);
  if (!Open()) {
    LogError(what + "; kept as " + kept + ", but the new save cannot be opened (" + lastError_ + "); " + goingOn +
             ", but progress will not be kept");
    GoOnInMemory(entries);
    return;
  }
  LogWarning(what + "; kept as " + kept + (journals ? " with its journal files" : "") + ", " + goingOn);
}

// The save's name stays on the file until the rebuilt one replaces it, so a crash in between
// leaves the damaged save in place, to be recovered again, rather than no save.
std::string KeyValueStore::KeepAside() {
  const std::string kept = FreeCopyName();
  if (kept.empty()) {
    lastError_ = "too many kept copies";
    return {};
  }
  std::error_code ec;
  fs::create_hard_link(path_, kept, ec);
  if (ec) fs::copy_file(path_, kept, ec);
  // Last, what cannot be copied (a folder in its place): moved, and briefly no save at all.
  if (ec) fs::rename(path_, kept, ec);
  if (ec) {
    lastError_ = "cannot keep it: " + ec.message();
    return {};
  }
  // The journal files belong to the damaged file; left in place they would be applied to the
  // new one. An empty log (and the index beside it) is only what opening it made.
  const bool log = HasBytes(path_ + "-wal");
  for (const char* side : {"-wal", "-shm"}) {
    if (!fs::exists(path_ + side, ec)) continue;
    if (log) fs::rename(path_ + side, kept + side, ec);
    else fs::remove(path_ + side, ec);
    if (ec) {
      lastError_ = std::string("cannot move its ") + (side + 1) + " file: " + ec.message();
      return {};
    }
  }
  return kept;
}

void KeyValueStore::ReportBadEntry(std::string_view key, std::string_view problem) const {
  std::string what = "save store " + path_ + ": entry '" + std::string(key) + "' " + std::string(problem);
  if (persistent() && keptCopy_.empty()) {
    const std::string name = FreeCopyName();
    sqlite3* copy = nullptr;
    int rc = name.empty() ? SQLITE_CANTOPEN
                          : sqlite3_open_v2(name.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_backup* b = sqlite3_backup_init(copy, "main", db_, "main");
      rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(copy);
      sqlite3_backup_finish(b);
    }
    sqlite3_close(copy);
    if (rc == SQLITE_DONE) {
      keptCopy_ = name;
    } else {
      std::error_code ec;
      if (!name.empty()) fs::remove(name, ec);
      what += " (no copy of the file could be kept: " + std::string(sqlite3_errstr(rc)) + ")";
    }
  }
  if (!keptCopy_.empty()) what += "; the file as it was is kept as " + keptCopy_;
  LogWarning(what + "; the default is used instead");
}

std::string KeyValueStore::FreeCopyName() const {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    const std::string name = path_ + ".corrupt-" + std::to_string(n);
    if (!fs::exists(name, ec) && !fs::exists(name + "-wal", ec)) return name;
  }
  return {};
}

}  // namespace engine
