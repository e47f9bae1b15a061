/*
 * Replaces a file by writing a temporary one beside it and renaming that into place.
 * WriteFileAtomically runs the steps in a fixed order: write and flush the new bytes, keep the old
 * file through KeepBackup, rename, then flush the folder. A failure before the rename removes the
 * temporary file, and the helpers that report system errors do so through errno.
 */
#include "app/edit/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads errno, so call it before any cleanup that could change it, as KeepBackup does ahead of its
// unlink.
std::string Why(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// write may take only part of the bytes: if 4 of 10 are taken, the loop goes on with the other 6.
// A call interrupted by a signal is tried again.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A rename changes the folder, not the file, so the folder needs its own fsync for the new name to
// survive a crash.
bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The old file's bytes, linked rather than copied where the file system allows it.
bool KeepBackup(const fs::path& path, std::string& error) {
  const fs::path backup = BackupPathOf(path);
  // Built under a second name and renamed, so the previous backup stays until the new one is
  // complete.
  const fs::path staged = backup.string() + ".new";
  ::unlink(staged.c_str());
  // A link is enough because the write later puts a new file under `path` and never changes the
  // old one's bytes in place.
  if (::link(path.c_str(), staged.c_str()) != 0) {
    std::error_code ec;
    if (!fs::copy_file(path, staged, fs::copy_options::overwrite_existing, ec)) {
      error = "cannot keep a backup of " + path.string() + ": " + ec.message();
      return false;
    }
  }
  if (::rename(staged.c_str(), backup.c_str()) != 0) {
    error = Why("cannot keep the backup", backup);
    ::unlink(staged.c_str());
    return false;
  }
  return true;
}

}  // namespace

fs::path BackupPathOf(const fs::path& path) { return path.parent_path() / ("." + path.filename().string() + ".bak"); }

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
  const fs::path folder = path.parent_path();
  // In the same folder, since rename cannot move a file between file systems.
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = Why("cannot create a temporary file in", folder);
    return false;
  }
  const fs::path temp(name.data());
  // The new file keeps the old one's permission bits (mkostemp makes it 0600).
  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  const mode_t mode = existed ? (old.st_mode & 07777) : 0644;
  // Flushed before the rename; otherwise a crash could leave the final name on a file whose data
  // never reached the disk.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = Why("cannot write", temp);
  // close can report a late write error, which counts only if nothing failed before it.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Why("cannot write", temp);
  }
  // Must come before the rename, after which `path` already names the new bytes.
  if (ok && existed) ok = KeepBackup(path, error);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = Why("cannot replace", path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  if (!SyncFolder(folder)) {
    error = Why("wrote the file but cannot flush its folder", folder);
    return false;
  }
  return true;
}
