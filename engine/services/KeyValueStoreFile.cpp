// Opening the save: recovery from unusable files, read-only folders, copies kept aside.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/KeyValueStore.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";

// Results that mean the file itself is not a usable store, as opposed to a passing condition
// (busy, out of memory, disk full) that must never cost the player their save.
bool IsUnusableFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_ERROR:  // a foreign schema: statements on `entries` do not compile
      return true;
    default: return false;
  }
}

bool CanWrite(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

// A file name as the path of a "file:" URI.
std::string UriPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// SQLITE_OK when the database passes the quick integrity check; else the reason in `problem`.
int QuickCheck(sqlite3* db, std::string& problem) {
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      if (text && std::string_view(text) == "ok") {
        rc = SQLITE_OK;
      } else {
        rc = SQLITE_CORRUPT;
        problem = std::string("integrity check: ") + (text ? text : "no result");
      }
    } else {
      problem = sqlite3_errmsg(db);
    }
  } else {
    problem = sqlite3_errmsg(db);
  }
  sqlite3_finalize(check);
  return rc;
}

// The save in a folder SQLite may not write to: read-only, and immutable when it cannot make
// its shared-memory file there to read a journal. Null with the reason when it cannot be read.
sqlite3* OpenSavedReadOnly(const std::string& file, std::string& problem) {
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    sqlite3* db = nullptr;
    const std::string uri = "file:" + UriPath(file) + query;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    problem.clear();
    if (rc == SQLITE_OK) rc = QuickCheck(db, problem);
    if (rc == SQLITE_OK) return db;
    if (problem.empty()) problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) break;
  }
  return nullptr;
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& dataDir) {
  if (dataDir == kInMemory) {
    path_ = kInMemory;
    Open();
    return;
  }
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  path_ = (fs::path(dataDir) / kFileName).string();
  // Moving a broken file aside and keeping progress both need the folder and the file.
  if (!CanWrite(dataDir) || (fs::exists(path_, ec) && !CanWrite(path_))) {
    OpenFromReadOnlyFolder(dataDir, path_);
    return;
  }
  if (Open()) return;
  if (IsUnusableFile(lastRc_)) {
    const std::string reason = lastError_;
    Close();
    const std::string kept = MoveAside();
    if (!kept.empty()) {
      LogWarning("save store " + path_ + ": unreadable (" + reason + "); kept as " + kept + ", starting empty");
      if (Open()) return;
    }
  }
  LogError("save store " + path_ + ": cannot open (" + lastError_ + "); progress will not be kept");
  Close();
  path_ = kInMemory;
  Open();
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::OpenFromReadOnlyFolder(const std::string& dataDir, std::string file) {
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  std::string problem;
  sqlite3* saved = exists ? OpenSavedReadOnly(file, problem) : nullptr;
  path_ = kInMemory;
  lastRc_ = sqlite3_open_v2(kInMemory, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (saved && lastRc_ == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(db_, "main", saved, "main");
    const int rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db_);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE) problem = sqlite3_errstr(rc);
  }
  sqlite3_close(saved);
  if (lastRc_ != SQLITE_OK || !Prepare()) {
    if (problem.empty()) problem = lastError_;
    Close();
    Open();
  }
  if (!exists)
    LogWarning("save store " + dataDir +
               ": cannot write to this folder; a new game starts, and its progress will not be kept");
  else if (problem.empty())
    LogWarning("save store " + file +
               ": cannot write to this folder; playing from this save, but progress will not be kept");
  else
    LogWarning("save store " + file + ": unreadable (" + problem + ") in a folder that cannot be written to, so " +
               "the file stays as it is; a new game starts, and its progress will not be kept");
}

bool KeyValueStore::Open() {
  lastRc_ = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (lastRc_ != SQLITE_OK) {
    lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(lastRc_);
    return false;
  }
  return Prepare();
}

bool KeyValueStore::Prepare() {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // WAL with full sync: a commit that returned survives a crash of the process or the machine.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) return false;
  lastRc_ = QuickCheck(db_, lastError_);
  if (lastRc_ != SQLITE_OK) return false;
  if (!Exec(kSchema)) return false;
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_, "SELECT kind, value FROM entries WHERE key = ?1"},
      {&put_, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&has_, "SELECT 1 FROM entries WHERE key = ?1"},
      {&del_, "DELETE FROM entries WHERE key = ?1"},
  };
  for (auto [slot, sql] : statements) {
    lastRc_ = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    if (lastRc_ != SQLITE_OK) {
      lastError_ = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void KeyValueStore::Close() {
  for (sqlite3_stmt** s : {&get_, &put_, &has_, &del_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

std::string KeyValueStore::MoveAside() {
  std::error_code ec;
  const std::string kept = FreeCopyName();
  if (!kept.empty()) {
    fs::rename(path_, kept, ec);
    if (ec) {
      lastError_ = "cannot move it aside: " + ec.message();
      return {};
    }
    // The journal files belong to the broken file; left in place they would be applied to
    // the new one.
    for (const char* side : {"-wal", "-shm"}) {
      std::error_code sideEc;
      if (fs::exists(path_ + side, sideEc)) fs::rename(path_ + side, kept + side, sideEc);
    }
    return kept;
  }
  lastError_ = "too many kept copies";
  return {};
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
