/*
 * Reads and writes typed entries through prepared statements, each stored with its kind so that
 * reading it as another kind gives the fallback. The typed getters and setters go through Get and
 * Put, which do the SQL steps and the error handling. Exec and Fail note file damage in damage_; a
 * later write outside a batch then calls RecoverIfDamaged, which replaces the file once per store.
 * Put, DeleteKey and WriteBatch repeat their work after such a recovery, and a failed write inside
 * a batch makes the whole batch roll back.
 */
#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A stored value as a warning shows it.
std::string Shown(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.9g", sqlite3_value_double(v));
      return buf;
    }
    case SQLITE_TEXT: {
      std::string text(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                       static_cast<size_t>(sqlite3_value_bytes(v)));
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "'" + text + "'";
    }
    case SQLITE_BLOB: return std::to_string(sqlite3_value_bytes(v)) + " bytes of binary data";
    default: return "nothing";
  }
}

// SQLITE_TRANSIENT makes SQLite copy the key, so the view need not outlive the call; the length is
// passed because a view need not end in a zero.
void BindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_INDEX, 779, masks to 11,
// which is SQLITE_CORRUPT.
bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

}  // namespace

bool KeyValueStore::Exec(const char* sql) {
  char* message = nullptr;
  lastRc_ = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (lastRc_ != SQLITE_OK) lastError_ = message ? message : sqlite3_errstr(lastRc_);
  if (IsDamage(lastRc_) && damage_.empty()) damage_ = lastError_;
  sqlite3_free(message);
  return lastRc_ == SQLITE_OK;
}

void KeyValueStore::Fail(std::string_view what, std::string_view key, int rc) const {
  if (IsDamage(rc) && damage_.empty()) damage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  // A damaged file about to be recovered says so once, for all that failed on it.
  if (WillRecover()) return;
  LogError("save store " + path_ + ": " + std::string(what) + " '" + std::string(key) +
           "' failed: " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

bool KeyValueStore::Step(sqlite3_stmt* s, std::string_view what, std::string_view key) {
  const int rc = sqlite3_step(s);
  // Done on failure too, so the statement can be used again; the result was taken from the step
  // first.
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_DONE) return true;
  // Remembered here so the batch rolls back even if its callback ignores the false result.
  if (batchDepth_ > 0) batchFailed_ = true;
  Fail(what, key, rc);
  return false;
}

bool KeyValueStore::WillRecover() const { return !damage_.empty() && !recovered_ && db_ && persistent(); }

bool KeyValueStore::RecoverIfDamaged() {
  // SetAside closes the connection, which would end an open transaction, so a batch recovers only
  // after its rollback.
  if (!WillRecover() || batchDepth_ > 0) return false;
  SetAside({store::Verdict::Damaged, damage_, SQLITE_CORRUPT, true}, true);
  return true;
}

bool KeyValueStore::Put(std::string_view key, const char* kind, const std::function<void(sqlite3_stmt*)>& bindValue) {
  // Comes before the test of put_, since recovery reopens the store and may leave other statements
  // or none.
  RecoverIfDamaged();
  if (!put_) return false;
  BindKey(put_, key);
  sqlite3_bind_text(put_, 2, kind, -1, SQLITE_STATIC);
  bindValue(put_);
  if (Step(put_, "writing", key)) return true;
  // Recurses at most once: SetAside sets recovered_, so RecoverIfDamaged cannot return true again.
  return RecoverIfDamaged() && Put(key, kind, bindValue);
}

template <class T, class F>
T KeyValueStore::Get(std::string_view key, const char* kind, T fallback, F read) const {
  if (!get_) return fallback;
  BindKey(get_, key);
  std::optional<T> value;
  std::string problem;
  auto take = [&](const char* stored, sqlite3_value* v) {
    if (!stored || std::string_view(stored) != kind)
      problem = std::string("is stored as ") + (stored ? stored : "no kind") + " " + Shown(v) + ", read as " + kind;
    else value = read(v, problem);
  };
  const int rc = sqlite3_step(get_);
  // Must come before the reset, which invalidates the column's text and value.
  if (rc == SQLITE_ROW)
    take(reinterpret_cast<const char*>(sqlite3_column_text(get_, 0)), sqlite3_column_value(get_, 1));
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    bool found = false;
    // The key's index entry may be what is broken; the next write sets the file aside.
    if (IsDamage(rc))
      for (const auto& e : store::ReadWhatCan(db_))
        if (e.key == key) {
          take(e.kind.c_str(), e.value.get());
          found = true;
        }
    if (!found) Fail("reading", key, rc);
  }
  if (!problem.empty()) ReportBadEntry(key, problem);
  return value ? std::move(*value) : fallback;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  return Get<int>(key, "int", fallback, [](sqlite3_value* v, std::string& why) -> std::optional<int> {
    const sqlite3_int64 raw = sqlite3_value_int64(v);
    // Compared in 64 bits before narrowing: a stored 3000000000 is reported, not wrapped to
    // -1294967296.
    if (sqlite3_value_type(v) != SQLITE_INTEGER || raw < INT_MIN || raw > INT_MAX) {
      why = "holds " + Shown(v) + ", not a 32-bit integer";
      return std::nullopt;
    }
    return static_cast<int>(raw);
  });
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  return Get<float>(key, "float", fallback, [](sqlite3_value* v, std::string& why) -> std::optional<float> {
    const int type = sqlite3_value_type(v);
    // The reason stays empty, so Get returns the fallback without a warning.
    if (type == SQLITE_NULL) return std::nullopt;  // how a NaN was stored
    const double raw = sqlite3_value_double(v);
    // The range is tested as a double because converting 1e39 to float would be undefined; an
    // infinity fails too.
    if ((type != SQLITE_FLOAT && type != SQLITE_INTEGER) || raw > FLT_MAX || raw < -FLT_MAX) {
      why = "holds " + Shown(v) + ", not a 32-bit float";
      return std::nullopt;
    }
    return static_cast<float>(raw);
  });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  return Get<std::string>(key, "string", std::string(fallback),
                          [](sqlite3_value* v, std::string& why) -> std::optional<std::string> {
                            if (sqlite3_value_type(v) != SQLITE_TEXT) {
                              why = "holds " + Shown(v) + ", not text";
                              return std::nullopt;
                            }
                            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
                            return std::string(text, static_cast<size_t>(sqlite3_value_bytes(v)));
                          });
}

bool KeyValueStore::HasKey(std::string_view key) const {
  if (!has_) return false;
  BindKey(has_, key);
  const int rc = sqlite3_step(has_);
  sqlite3_reset(has_);
  sqlite3_clear_bindings(has_);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc == SQLITE_ROW;
  // On damage the entries that can still be read are scanned, and the error below is reached only
  // if the key is not among them.
  if (IsDamage(rc))
    for (const auto& e : store::ReadWhatCan(db_))
      if (e.key == key) return true;
  Fail("looking up", key, rc);
  return false;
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
  RecoverIfDamaged();
  if (!del_) return false;
  BindKey(del_, key);
  // Deleting an absent key also ends in SQLITE_DONE, so it counts as success.
  if (Step(del_, "deleting", key)) return true;
  return RecoverIfDamaged() && DeleteKey(key);
}

bool KeyValueStore::WriteBatch(const std::function<void(KeyValueStore&)>& writes) {
  // A nested call opens no transaction; its result tells whether anything in the outer batch has
  // failed so far.
  if (batchDepth_ > 0) {
    ++batchDepth_;
    try {
      writes(*this);
    } catch (...) {
      --batchDepth_;
      // Set so the outer batch rolls back even if its callback catches the exception.
      batchFailed_ = true;
      throw;
    }
    --batchDepth_;
    return !batchFailed_;
  }
  RecoverIfDamaged();
  // A second round only after the file was found damaged and set aside.
  for (bool again = false;; again = true) {
    // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows before
    // the callback has run.
    if (!db_ || !Exec("BEGIN IMMEDIATE")) {
      Fail("starting a batch", "", db_ ? lastRc_ : SQLITE_MISUSE);
      if (!again && RecoverIfDamaged()) continue;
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
    // Must be zero before RecoverIfDamaged below, which does nothing inside a batch.
    batchDepth_ = 0;
    if (batchFailed_) {
      Exec("ROLLBACK");
      if (!again && RecoverIfDamaged()) continue;
      LogError("save store " + path_ + ": batch rolled back, nothing of it was written");
      return false;
    }
    if (!Exec("COMMIT")) {
      // Fail gets lastRc_ before the ROLLBACK overwrites it. A failed COMMIT can leave the
      // transaction open, hence the rollback.
      Fail("committing a batch", "", lastRc_);
      Exec("ROLLBACK");
      if (!again && RecoverIfDamaged()) continue;
      return false;
    }
    return true;
  }
}

}  // namespace engine
