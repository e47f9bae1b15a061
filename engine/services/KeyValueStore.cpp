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
std::string Shown(sqlite3_stmt* s, int column) {
  switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(s, column));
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
    case SQLITE_BLOB: return std::to_string(sqlite3_column_bytes(s, column)) + " bytes of binary data";
    default: return "nothing";
  }
}

void BindKey(sqlite3_stmt* s, std::string_view key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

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
      problem =
          std::string("is stored as ") + (stored ? stored : "no kind") + " " + Shown(get_, 1) + ", read as " + kind;
    else value = read(get_, problem);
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
