/*
 * Decides whether an SQLite database can serve as the save store, and gets entries out of one that
 * cannot. Inspect runs a schema check, an integrity check and an entry check in turn, and the
 * first verdict other than Sound ends it. Salvage takes that result and picks which database to
 * read, the open one or its file without the journal. ReadWhatCan returns entries that own copies
 * of their values, so they outlive the connection and WriteEntries can put them into another.
 */
#include "engine/services/KeyValueStoreCheck.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string_view>

namespace engine::store {

namespace {

// SQLite makes this index itself for the TEXT primary key and stores no SQL for it, hence the NULL
// test in CheckSchema.
constexpr const char* kAutoIndex = "sqlite_autoindex_entries_1";

// Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

Inspection FailedWith(sqlite3* db, int rc) {
  return {IsDamage(rc) ? Verdict::Damaged : Verdict::Failed, sqlite3_errmsg(db), rc, false};
}

// Runs `sql` and hands each row to `row`; SQLITE_DONE when all went through.
template <class F>
int EachRow(sqlite3* db, const char* sql, F row) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
  sqlite3_finalize(s);
  return rc;
}

std::string Text(sqlite3_stmt* s, int column) {
  // The text is fetched before the byte count, since the conversion to UTF-8 can change the
  // length; SQL NULL gives a null pointer.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// The report as one line, at most two of its messages.
Inspection CheckIntegrity(sqlite3* db) {
  std::string report;
  const int rc = EachRow(db, "PRAGMA integrity_check(2)", [&](sqlite3_stmt* s) {
    if (!report.empty()) report += "; ";
    report += Text(s, 0);
  });
  if (rc != SQLITE_DONE) return FailedWith(db, rc);
  if (report == "ok") return {};
  for (char& c : report)
    if (c == '\n') c = ' ';
  return {Verdict::Damaged, "integrity check: " + report, SQLITE_CORRUPT, false};
}

Inspection CheckSchema(sqlite3* db) {
  Inspection found;
  std::string stranger;
  const int rc = EachRow(db, "SELECT type, name, sql FROM sqlite_master", [&](sqlite3_stmt* s) {
    const std::string type = Text(s, 0), name = Text(s, 1), sql = Text(s, 2);
    // SQLite stores the statement without IF NOT EXISTS, so the text of a table made with it still
    // matches.
    if (type == "table" && name == "entries" && sql == kEntriesTable) found.entriesOurs = true;
    else if (type == "index" && name == kAutoIndex && sqlite3_column_type(s, 2) == SQLITE_NULL) return;
    else if (stranger.empty())
      stranger = name == "entries" ? "a table 'entries' of another shape" : type + " '" + name + "'";
  });
  if (rc != SQLITE_DONE) return FailedWith(db, rc);
  if (!stranger.empty()) {
    found.verdict = Verdict::Foreign;
    found.problem = stranger;
  }
  return found;
}

Inspection CheckEntries(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  // count(*) gives one row even for an empty table, so a result other than SQLITE_ROW is a
  // failure. NOT INDEXED reads the table itself. SQLite lets a TEXT primary key be NULL, which the
  // typeof test on the key catches.
  int rc = sqlite3_prepare_v2(db,
                              "SELECT count(*) FROM entries NOT INDEXED WHERE typeof(key) <> 'text' OR "
                              "typeof(kind) <> 'text' OR kind NOT IN ('int', 'float', 'string')",
                              -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  const sqlite3_int64 strange = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  if (rc != SQLITE_ROW) return FailedWith(db, rc);
  Inspection found{Verdict::Sound, {}, 0, true};
  if (strange > 0) {
    found.verdict = Verdict::Damaged;
    found.problem =
        std::to_string(strange) + (strange == 1 ? " entry is" : " entries are") + " of no kind this game writes";
  }
  return found;
}

bool Exec(sqlite3* db, const char* sql, std::string& problem) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

}  // namespace

void ValueFree::operator()(sqlite3_value* v) const { sqlite3_value_free(v); }

Inspection Inspect(sqlite3* db) {
  // The schema first: a foreign journal also leaves this store's pages unused, which the
  // integrity check reports as damage.
  Inspection found = CheckSchema(db);
  if (found.verdict != Verdict::Sound) return found;
  const bool entriesOurs = found.entriesOurs;
  found = CheckIntegrity(db);
  // CheckIntegrity builds a fresh result, so the flag is put back for Salvage.
  found.entriesOurs = entriesOurs;
  // A new, empty database is sound but has no table for CheckEntries to query.
  if (found.verdict != Verdict::Sound || !entriesOurs) return found;
  return CheckEntries(db);
}

std::vector<SavedEntry> ReadWhatCan(sqlite3* db) {
  struct Row {
    sqlite3_int64 rowid;
    SavedEntry entry;
  };
  std::map<std::string, Row> rows;
  for (const char* sql : {"SELECT rowid, key, kind, value FROM entries NOT INDEXED ORDER BY rowid",
                          "SELECT rowid, key, kind, value FROM entries NOT INDEXED ORDER BY rowid DESC"}) {
    const int rc = EachRow(db, sql, [&](sqlite3_stmt* s) {
      const std::string kind = Text(s, 2);
      if (sqlite3_column_type(s, 1) != SQLITE_TEXT || (kind != "int" && kind != "float" && kind != "string")) return;
      // The column's value lasts only until the next step, so the entry takes its own copy.
      Row row{sqlite3_column_int64(s, 0), {Text(s, 1), kind, {sqlite3_value_dup(sqlite3_column_value(s, 3)), {}}}};
      if (!row.entry.value) return;
      auto [at, fresh] = rows.try_emplace(row.entry.key);
      // Rows 4 and 9 of one key leave 9 in either direction: going up it replaces 4, going down 4
      // is not newer. A fresh slot is filled whatever the rowid, as rowids may be negative.
      if (fresh || at->second.rowid < row.rowid) at->second = std::move(row);
    });
    // Only a scan stopped by a bad page leaves rows the other direction can still reach.
    if (!IsDamage(rc)) break;
  }
  std::vector<SavedEntry> out;
  out.reserve(rows.size());
  for (auto& [key, row] : rows) out.push_back(std::move(row.entry));
  return out;
}

bool WriteEntries(sqlite3* db, const std::vector<SavedEntry>& entries, std::string& problem) {
  if (entries.empty()) return true;
  if (!Exec(db, "BEGIN IMMEDIATE", problem)) return false;
  sqlite3_stmt* put = nullptr;
  int rc =
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put, nullptr);
  for (size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i) {
    const SavedEntry& e = entries[i];
    sqlite3_bind_text(put, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
    sqlite3_bind_text(put, 2, e.kind.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_value(put, 3, e.value.get());
    // The error code is read before the reset, and the reset must come before the next bind.
    rc = sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_reset(put);
  }
  if (rc != SQLITE_OK) problem = sqlite3_errmsg(db);
  sqlite3_finalize(put);
  // A separate string keeps the rollback's own message from replacing the first reason.
  std::string ignored;
  if (rc != SQLITE_OK || !Exec(db, "COMMIT", problem)) {
    Exec(db, "ROLLBACK", ignored);
    return false;
  }
  return true;
}

sqlite3* OpenFileAlone(const std::string& file) {
  std::string uri = "file:";
  for (char c : file) {
    // These would start an escape, the query or the fragment of the URI; '#' is 0x23 and becomes
    // %23.
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      uri += {'%', kHex[byte >> 4], kHex[byte & 15]};
    } else {
      uri += c;
    }
  }
  // Immutable: no lock, no shared-memory file, and the journal beside it is not read.
  uri += "?mode=ro&immutable=1";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) return db;
  // SQLite may hand back a handle even when opening fails, and it still has to be closed.
  sqlite3_close(db);
  return nullptr;
}

std::vector<SavedEntry> Salvage(sqlite3* db, const Inspection& found, const std::string& file) {
  if (found.verdict == Verdict::Foreign) {
    sqlite3* alone = file.empty() ? nullptr : OpenFileAlone(file);
    std::vector<SavedEntry> entries;
    const bool sound = alone && Inspect(alone).verdict == Verdict::Sound;
    if (sound) entries = ReadWhatCan(alone);
    sqlite3_close(alone);
    // A sound file without entries also ends here, giving an empty list.
    if (sound) return entries;
    if (!found.entriesOurs) return {};
  }
  return ReadWhatCan(db);
}

bool HasBytes(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size > 0;
}

std::string Counted(size_t entries) { return std::to_string(entries) + (entries == 1 ? " entry" : " entries"); }

}  // namespace engine::store
