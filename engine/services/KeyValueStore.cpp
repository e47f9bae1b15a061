#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";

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
    default:
      return false;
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

// A stored value as a warning shows it.
std::string Shown(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", sqlite3_column_double(s, column));
      return buf;
    }
    case SQLITE_TEXT: {
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                       static_cast<size_t>(sqlite3_column_bytes(s, column)));
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "'" + text + "'";
    }
    case SQLITE_BLOB:
      return std::to_string(sqlite3_column_bytes(s, column)) + " bytes of binary data";
    default:
      return "nothing";
  }
}

void BindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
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
      LogWarning("save store " + path_ + ": unreadable (" + reason + "); kept as " + kept +
                 ", starting empty");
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
    LogWarning("save store " + dataDir + ": cannot write to this folder; a new game starts, and its progress will not be kept");
  else if (problem.empty())
    LogWarning("save store " + file + ": cannot write to this folder; playing from this save, but progress will not be kept");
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

bool KeyValueStore::Exec(const char* sql) {
  char* message = nullptr;
  lastRc_ = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (lastRc_ != SQLITE_OK) lastError_ = message ? message : sqlite3_errstr(lastRc_);
  sqlite3_free(message);
  return lastRc_ == SQLITE_OK;
}

void KeyValueStore::Fail(std::string_view what, std::string_view key) {
  LogError("save store " + path_ + ": " + std::string(what) + " '" + std::string(key) +
           "' failed: " + (db_ ? sqlite3_errmsg(db_) : "not open"));
  if (batchDepth_ > 0) batchFailed_ = true;
}

bool KeyValueStore::Step(sqlite3_stmt* s, std::string_view what, std::string_view key) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_DONE) return true;
  Fail(what, key);
  return false;
}

bool KeyValueStore::Put(std::string_view key, const char* kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
  if (!put_) return false;
  BindKey(put_, key);
  sqlite3_bind_text(put_, 2, kind, -1, SQLITE_STATIC);
  bindValue(put_);
  return Step(put_, "writing", key);
}

template <class T, class F>
T KeyValueStore::Get(std::string_view key, const char* kind, T fallback, F read) const {
  if (!get_) return fallback;
  BindKey(get_, key);
  std::optional<T> value;
  std::string problem;
  if (sqlite3_step(get_) == SQLITE_ROW) {
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    if (!stored || std::string_view(stored) != kind)
      problem = std::string("is stored as ") + (stored ? stored : "no kind") + " " + Shown(get_, 1) + ", read as " + kind;
    else
      value = read(get_, problem);
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  if (!problem.empty()) ReportBadEntry(key, problem);
  return value ? std::move(*value) : fallback;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  return Get<int>(key, "int", fallback, [](sqlite3_stmt* s, std::string& why) -> std::optional<int> {
    const sqlite3_int64 raw = sqlite3_column_int64(s, 1);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || raw < INT_MIN || raw > INT_MAX) {
      why = "holds " + Shown(s, 1) + ", not a 32-bit integer";
      return std::nullopt;
    }
    return static_cast<int>(raw);
  });
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  return Get<float>(key, "float", fallback, [](sqlite3_stmt* s, std::string& why) -> std::optional<float> {
    const int type = sqlite3_column_type(s, 1);
    if (type == SQLITE_NULL) return std::nullopt;  // how a NaN was stored
    const double raw = sqlite3_column_double(s, 1);
    if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || raw > FLT_MAX || raw < -FLT_MAX) {
      why = "holds " + Shown(s, 1) + ", not a 32-bit float";
      return std::nullopt;
    }
    return static_cast<float>(raw);
  });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  return Get<std::string>(key, "string", std::string(fallback),
                          [](sqlite3_stmt* s, std::string& why) -> std::optional<std::string> {
                            if (sqlite3_column_type(s, 1) != SQLITE_TEXT) {
                              why = "holds " + Shown(s, 1) + ", not text";
                              return std::nullopt;
                            }
                            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                            return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                          });
}

void KeyValueStore::ReportBadEntry(std::string_view key, std::string_view problem) const {
  std::string what = "save store " + path_ + ": entry '" + std::string(key) + "' " + std::string(problem);
  if (persistent() && keptCopy_.empty()) {
    const std::string name = FreeCopyName();
    sqlite3* copy = nullptr;
    int rc = name.empty() ? SQLITE_CANTOPEN : sqlite3_open_v2(name.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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

bool KeyValueStore::HasKey(std::string_view key) const {
  if (!has_) return false;
  BindKey(has_, key);
  const bool found = sqlite3_step(has_) == SQLITE_ROW;
  sqlite3_reset(has_);
  sqlite3_clear_bindings(has_);
  return found;
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  return Put(key, "int", [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  return Put(key, "float", [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  return Put(key, "string", [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  if (!del_) return false;
  BindKey(del_, key);
  return Step(del_, "deleting", key);
}

bool KeyValueStore::WriteBatch(const std::function<void(KeyValueStore&)>& writes) {
  if (batchDepth_ > 0) {
    ++batchDepth_;
    try {
      writes(*this);
    } catch (...) {
      --batchDepth_;
      batchFailed_ = true;
      throw;
    }
    --batchDepth_;
    return !batchFailed_;
  }
  if (!db_ || !Exec("BEGIN IMMEDIATE")) {
    Fail("starting a batch", "");
    return false;
  }
  batchDepth_ = 1;
  batchFailed_ = false;
  try {
    writes(*this);
  } catch (...) {
    batchDepth_ = 0;
    Exec("ROLLBACK");
    throw;
  }
  batchDepth_ = 0;
  if (batchFailed_) {
    Exec("ROLLBACK");
    LogError("save store " + path_ + ": batch rolled back, nothing of it was written");
    return false;
  }
  if (!Exec("COMMIT")) {
    Fail("committing a batch", "");
    Exec("ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace engine
