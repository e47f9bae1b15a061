// Opening the save: the folder lock, recovery from unusable files, saves that cannot be written,
// copies kept aside.
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";

// Results that mean the file itself is not a usable store, as opposed to a passing condition
// (busy, out of memory, disk full) that must never cost the player their save.
bool IsUnusableFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_ERROR: return true;
    default: return false;
  }
}

bool CanWrite(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

// Any SQLite connection to the save, from any program, holds a lock on its shared-memory file.
bool SomeoneConnected(const std::string& shm) {
  const int fd = open(shm.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  close(fd);
  return held;
}

// A journal file this process cannot write (left by another user, or by an older build that
// read a read-only save) fails every write. With no connection on it, it is replaced: the
// shared-memory index by nothing (it is rebuilt from the log), the log by a writable copy, as it
// may hold commits.
void FreeStaleJournals(const std::string& file) {
  const std::string wal = file + "-wal", shm = file + "-shm";
  std::error_code ec;
  const bool staleWal = fs::exists(wal, ec) && !CanWrite(wal);
  const bool staleShm = fs::exists(shm, ec) && !CanWrite(shm);
  if ((!staleWal && !staleShm) || SomeoneConnected(shm)) return;
  if (staleShm) fs::remove(shm, ec);
  if (!staleWal) return;
  fs::permissions(wal, fs::perms::owner_write, fs::perm_options::add, ec);
  if (CanWrite(wal)) return;
  const std::string copy = wal + ".copy";
  ec.clear();
  fs::copy_file(wal, copy, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  if (!ec) fs::rename(copy, wal, ec);
  if (ec) fs::remove(copy, ec);
}

// The save as a game would read it, journal applied, with nothing written beside it: a copy in
// a folder of its own under the system's temporary folder when a journal is there, else the
// file as it is.
struct SavedState {
  store::Inspection found;
  std::vector<store::SavedEntry> entries;
};

SavedState ReadSaved(const std::string& file) {
  SavedState out{{Verdict::Damaged, "cannot be opened", SQLITE_CANTOPEN, false}, {}};
  std::string scratch;
  if (HasBytes(file + "-wal")) {
    std::string pattern = (fs::temp_directory_path() / "freezeframe-save-XXXXXX").string();
    std::error_code ec;
    if (mkdtemp(pattern.data())) {
      scratch = pattern;
      fs::copy_file(file, scratch + "/save.db", ec);
      if (!ec) fs::copy_file(file + "-wal", scratch + "/save.db-wal", ec);
      if (ec) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        scratch.clear();
      }
    }
  }
  // The copy may fail to be read where the file alone can be (no room for its index).
  for (const bool alone : {false, true}) {
    sqlite3* db = nullptr;
    if (alone) db = store::OpenFileAlone(file);
    else if (!scratch.empty() &&
             sqlite3_open_v2((scratch + "/save.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      db = nullptr;
    }
    if (!db) continue;
    sqlite3_extended_result_codes(db, 1);
    out.found = store::Inspect(db);
    if (out.found.verdict == Verdict::Sound) out.entries = store::ReadWhatCan(db);
    else if (out.found.verdict != Verdict::Failed) out.entries = store::Salvage(db, out.found, file);
    sqlite3_close(db);
    if (out.found.verdict != Verdict::Failed) break;
  }
  std::error_code ec;
  if (!scratch.empty()) fs::remove_all(scratch, ec);
  return out;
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
  // Keeping progress, and moving a broken file aside, both need the folder and the file.
  std::string readOnly;
  if (!CanWrite(dataDir)) readOnly = "cannot write to this folder";
  else if (fs::exists(path_, ec) && !CanWrite(path_)) readOnly = "this save is read-only";
  if (!LockFolder(dataDir, !readOnly.empty())) {
    heldElsewhere_ = true;
    LogError("save store " + path_ + ": another game is using this save; close it first");
    path_ = kInMemory;
    Open();
    return;
  }
  if (!readOnly.empty()) {
    OpenInMemoryFrom(dataDir, readOnly);
    return;
  }
  FreeStaleJournals(path_);
  const bool hadSave = fs::exists(path_, ec), hadLog = fs::exists(path_ + "-wal", ec);
  const bool hadIndex = fs::exists(path_ + "-shm", ec);
  if (Open()) return;
  if (found_.verdict != Verdict::Failed) {
    SetAside(found_, false);
    return;
  }
  // Nothing says the file is bad: it stays as it is, and the game plays from it. What the
  // failed open made beside it goes.
  const std::string reason = found_.problem;
  Close();
  if (!hadLog && !HasBytes(path_ + "-wal")) fs::remove(path_ + "-wal", ec);
  if (!hadIndex) fs::remove(path_ + "-shm", ec);
  if (!hadSave && !HasBytes(path_)) fs::remove(path_, ec);
  OpenInMemoryFrom(dataDir, "cannot write to it (" + reason + ")");
}

KeyValueStore::~KeyValueStore() {
  Close();
  // Only once the last write is on disk may another game take the folder.
  if (folderLock_ >= 0) close(folderLock_);
}

bool KeyValueStore::LockFolder(const std::string& dataDir, bool shared) {
  folderLock_ = open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = folderLock_ < 0 ? errno : 0;
  if (folderLock_ >= 0 && flock(folderLock_, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return true;
  if (folderLock_ >= 0) {
    error = errno;
    close(folderLock_);
    folderLock_ = -1;
  }
  if (error == EWOULDBLOCK) return false;
  // A store that only reads loses nothing to a second game.
  if (!shared)
    LogWarning("save store " + path_ + ": cannot lock the data folder (" + std::strerror(error) +
               "); two games on it at the same time would overwrite each other's progress");
  return true;
}

void KeyValueStore::OpenInMemoryFrom(const std::string& dataDir, const std::string& why) {
  const std::string file = path_;
  const bool exists = HasBytes(file);
  SavedState saved;
  if (exists) saved = ReadSaved(file);
  path_ = kInMemory;
  std::string problem;
  if (!Open() || !store::WriteEntries(db_, saved.entries, problem)) {
    LogError("save store " + file + ": cannot hold the save in memory (" + (problem.empty() ? lastError_ : problem) +
             ")");
  }
  const store::Inspection& found = saved.found;
  const std::string tail = saved.entries.empty() ? "a new game starts, and its progress will not be kept"
                                                 : "playing from " + Counted(saved.entries.size()) +
                                                       " that could be read, but progress will not be kept";
  if (!exists) {
    LogWarning("save store " + dataDir + ": " + why + "; a new game starts, and its progress will not be kept");
  } else if (found.verdict == Verdict::Sound) {
    LogWarning("save store " + file + ": " + why + "; playing from this save, but progress will not be kept");
  } else {
    const char* what = found.verdict == Verdict::Foreign ? "holds what this game never writes"
                       : saved.entries.empty()           ? "unreadable"
                                                         : "damaged";
    LogWarning("save store " + file + ": " + what + " (" + found.problem + "), and " + why +
               ", so the file stays as it is; " + tail);
  }
}

bool KeyValueStore::Open() {
  found_ = {};
  lastRc_ = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (lastRc_ != SQLITE_OK) {
    lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(lastRc_);
    return Refuse();
  }
  return Prepare();
}

bool KeyValueStore::Refuse() {
  if (found_.verdict == Verdict::Sound)
    found_ = {IsUnusableFile(lastRc_) ? Verdict::Damaged : Verdict::Failed, lastError_, lastRc_, false};
  return false;
}

bool KeyValueStore::Prepare() {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // Checked before anything is written to it, so a file kept aside is kept as it was found.
  found_ = store::Inspect(db_);
  if (found_.verdict != Verdict::Sound) {
    lastRc_ = found_.rc;
    lastError_ = found_.problem;
    return false;
  }
  // WAL with full sync: a commit that returned survives a crash of the process or the machine.
  if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") || !Exec(kSchema)) return Refuse();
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
      return Refuse();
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

void KeyValueStore::GoOnInMemory(const std::vector<store::SavedEntry>& entries) {
  Close();
  path_ = kInMemory;
  std::string problem;
  if (!Open() || !store::WriteEntries(db_, entries, problem))
    LogError("save store: cannot hold the save in memory (" + (problem.empty() ? lastError_ : problem) + ")");
}

}  // namespace engine
