#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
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

void BindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& dataDir) {
  if (dataDir == kInMemory) {
    path_ = kInMemory;
  } else {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) LogError("save store: cannot create data folder '" + dataDir + "': " + ec.message());
    path_ = (fs::path(dataDir) / kFileName).string();
  }
  if (Open()) return;
  if (path_ != kInMemory && IsUnusableFile(lastRc_)) {
    const std::string reason = lastError_;
    Close();
    const std::string kept = MoveAside();
    if (!kept.empty()) {
      LogWarning("save store " + path_ + ": unreadable (" + reason + "); kept as " + kept +
                 ", starting empty");
      if (Open()) return;
    }
  }
  LogError("save store " + path_ + ": cannot open (" + lastError_ + "); entries live in memory only");
  Close();
  path_ = kInMemory;
  Open();
}

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::Open() {
  lastRc_ = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (lastRc_ != SQLITE_OK) {
    lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(lastRc_);
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // WAL with full sync: a commit that returned survives a crash of the process or the machine.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) return false;

  sqlite3_stmt* check = nullptr;
  lastRc_ = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (lastRc_ == SQLITE_OK) {
    lastRc_ = sqlite3_step(check);
    if (lastRc_ == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      if (text && std::string_view(text) == "ok") {
        lastRc_ = SQLITE_OK;
      } else {
        lastRc_ = SQLITE_CORRUPT;
        lastError_ = std::string("integrity check: ") + (text ? text : "no result");
      }
    } else {
      lastError_ = sqlite3_errmsg(db_);
    }
  } else {
    lastError_ = sqlite3_errmsg(db_);
  }
  sqlite3_finalize(check);
  if (lastRc_ != SQLITE_OK) return false;

  if (!Exec(kSchema)) return false;
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_, "SELECT value FROM entries WHERE key = ?1 AND kind = ?2"},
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
  for (int n = 1; n < 10000; ++n) {
    const std::string kept = path_ + ".corrupt-" + std::to_string(n);
    if (fs::exists(kept, ec) || fs::exists(kept + "-wal", ec)) continue;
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

template <class F>
auto KeyValueStore::Get(std::string_view key, const char* kind, F read) const -> decltype(read(nullptr)) {
  decltype(read(nullptr)) result;
  if (!get_) return result;
  BindKey(get_, key);
  sqlite3_bind_text(get_, 2, kind, -1, SQLITE_STATIC);
  if (sqlite3_step(get_) == SQLITE_ROW) result = read(get_);
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  return result;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  auto v = Get(key, "int", [](sqlite3_stmt* s) -> std::optional<int> {
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 raw = sqlite3_column_int64(s, 0);
    if (raw < INT_MIN || raw > INT_MAX) return std::nullopt;
    return static_cast<int>(raw);
  });
  return v.value_or(fallback);
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  auto v = Get(key, "float", [](sqlite3_stmt* s) -> std::optional<float> {
    const int type = sqlite3_column_type(s, 0);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return std::nullopt;
    return static_cast<float>(sqlite3_column_double(s, 0));
  });
  return v.value_or(fallback);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  auto v = Get(key, "string", [](sqlite3_stmt* s) -> std::optional<std::string> {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  });
  return v ? *v : std::string(fallback);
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
