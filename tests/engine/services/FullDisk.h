/*
 * Puts a forwarding layer between SQLite and its default file system that refuses growth and
 * passes other calls on. The constructor copies the default and registers the copy as the new
 * default, so only databases opened afterwards go through it. Each open file is a small wrapper
 * with the real file right behind it in memory, and kMethods unwraps it on every call.
 */
#pragma once
// A disk that is full on demand: while a FullDisk lives, SQLite opens every file through a file
// system over the default one on which, once `Fill(folder)` was called, no file in that folder
// can grow (writes past the end and growing the shared-memory file fail, as on a real full disk);
// what already exists can still be read and overwritten.
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::test {

// Only one may live at a time: the real file system and the folder are static, and a second object
// would take the first as its real one and forward to itself for ever. Close databases opened
// through it before it is destroyed, since SQLite still uses its vfs_.
class FullDisk {
 public:
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    // Copying first fills in the entries that are not replaced below.
    vfs_ = *real_;
    vfs_.zName = "ff-full-disk";
    // SQLite allocates this many bytes per open file: the wrapper plus room for the real file.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &OpenFile;
    // Lambdas without captures are needed for C function pointers, which is why the shared state
    // is static.
    vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) { return real_->xDelete(real_, name, syncDir); };
    vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
      return real_->xAccess(real_, name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
      return real_->xFullPathname(real_, name, n, out);
    };
    folder_.clear();
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    // Registering a known file system again with 1 just makes it the default once more.
    sqlite3_vfs_register(real_, 1);
    folder_.clear();
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // The closing slash keeps /tmp/a from matching /tmp/ab. Subfolders do match.
  void Fill(const std::string& folder) { folder_ = std::filesystem::weakly_canonical(folder).string() + "/"; }
  void Free() { folder_.clear(); }

 private:
  struct File {
    // Must stay first: SQLite passes a sqlite3_file pointer that is cast back to File.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it valid until the file is closed
  };

  static bool Full(sqlite3_file* f) {
    // The name is null for temporary files, which therefore never count as full.
    const char* name = reinterpret_cast<File*>(f)->name;
    return !folder_.empty() && name && std::string_view(name).substr(0, folder_.size()) == folder_;
  }

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static sqlite3_int64 SizeOf(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    Real(f)->pMethods->xFileSize(Real(f), &size);
    return size;
  }

  static int OpenFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is set only if
    // the real file has methods to close.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = name;
    const int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
  }

  // Entries are matched by position. Version 3 promises shared memory and xFetch, so the real file
  // system must offer both.
  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) {
        const int rc = Real(f)->pMethods->xClose(Real(f));
        f->pMethods = nullptr;
        return rc;
      },
      [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), buf, n, at); },
      [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
        // With a 4096-byte file, 4096 bytes at 0 pass, while the same at 4096 would end at 8192
        // and are refused.
        if (Full(f) && at + n > SizeOf(f)) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) {
        if (Full(f) && size > SizeOf(f)) return SQLITE_FULL;
        return Real(f)->pMethods->xTruncate(Real(f), size);
      },
      [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
      [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); },
      [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); },
      [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
      [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
      [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
      [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        struct stat st {};
        const std::string shm = std::string(reinterpret_cast<File*>(f)->name) + "-shm";
        // Regions count from 0, so region 1 of 32768 bytes needs a 65536-byte file. A missing file
        // also counts as growth, but a call without extend is passed on.
        if (Full(f) && extend && (stat(shm.c_str(), &st) != 0 || st.st_size < (region + 1) * static_cast<off_t>(size)))
          return SQLITE_IOERR_SHMSIZE;
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
      },
      [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
      [](sqlite3_file* f, int drop) { return Real(f)->pMethods->xShmUnmap(Real(f), drop); },
      [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), at, n, out);
      },
      [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); },
  };

  static inline sqlite3_vfs* real_ = nullptr;
  static inline std::string folder_;  // where the disk is full, with a trailing slash
  sqlite3_vfs vfs_{};
};

}  // namespace engine::test
