/*
 * Reads a regular file whole under a size cap and words the reason when it can't. The two public
 * readers share one template, which judges the path before opening it and then the open
 * descriptor, because the file at the path may change in between. Results travel as a FileRefusal
 * that converts to true when something was refused, so the helpers hand it on unchanged until a
 * caller turns it into text.
 */
#include "engine/core/FileRead.h"

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

FileRefusal Refuse(FileRefusal::Kind kind, std::string what) { return {kind, std::move(what), 0, 0}; }

// The one refusal that carries numbers; ExpectedFile needs both for its wording.
FileRefusal TooLarge(uint64_t size, uint64_t limit) {
  return {FileRefusal::Kind::TooLarge, "larger than " + std::to_string(limit) + " bytes", size, limit};
}

FileRefusal Unreadable(int error) {
  return Refuse(FileRefusal::Kind::Unreadable,
                std::string("a file that cannot be read (") + std::strerror(error) + ")");
}

// What a stat result says is there, when it is not a regular file within the size.
FileRefusal Judge(const struct stat& st, uint64_t maxBytes) {
  using Kind = FileRefusal::Kind;
  if (S_ISDIR(st.st_mode)) return Refuse(Kind::NotAFile, "a directory");
  if (S_ISFIFO(st.st_mode)) return Refuse(Kind::NotAFile, "a named pipe (FIFO)");
  if (S_ISSOCK(st.st_mode)) return Refuse(Kind::NotAFile, "a socket");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return Refuse(Kind::NotAFile, "a device");
  if (!S_ISREG(st.st_mode)) return Refuse(Kind::NotAFile, "something other than a file");
  // A negative size counts as zero, as the cast would otherwise wrap it to a huge number.
  const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  if (size > maxBytes) return TooLarge(size, maxBytes);
  return {};
}

// Without opening: opening a device may act on it, and opening a pipe waits for a writer.
FileRefusal Examine(const std::string& path, uint64_t maxBytes) {
  struct stat st {};
  // stat follows links, so the target is what gets judged. ENOTDIR means a parent in the path is
  // not a folder, which also leaves nothing there.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Refuse(FileRefusal::Kind::Missing, "nothing");
    return Refuse(FileRefusal::Kind::Unreadable,
                  std::string("a path that cannot be examined (") + std::strerror(errno) + ")");
  }
  return Judge(st, maxBytes);
}

template <class Bytes>
FileRefusal ReadInto(const std::string& path, uint64_t maxBytes, Bytes& out) {
  // Cleared first, so an early refusal doesn't leave the caller's old content behind.
  out.clear();
  if (FileRefusal r = Examine(path, maxBytes)) return r;
  // Non-blocking in case the path was swapped for a pipe since it was examined.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Unreadable(errno);
  struct stat st {};
  FileRefusal refusal = ::fstat(fd, &st) != 0 ? Unreadable(errno) : Judge(st, maxBytes);
  if (!refusal) {
    // One byte past the cap tells a file that grew past it while being read.
    const uint64_t limit = maxBytes < UINT64_MAX ? maxBytes + 1 : UINT64_MAX;
    // The reported size is only a first guess; the loop below finds the real end, even for a file
    // that reports zero.
    out.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    for (;;) {
      // A full buffer grows before the next read, since only a read returning 0 proves the end.
      // With a cap of 10000, a 100-byte file fills its 100 bytes, the buffer grows to 4096, the
      // next read gives 0, and the result is cut back to 100.
      if (have == out.size()) {
        if (have >= limit) break;
        out.resize(static_cast<size_t>(std::min<uint64_t>(limit, std::max<uint64_t>(4096, uint64_t{have} * 2))));
      }
      const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
      // A signal interrupted the read before it got data, so it is simply repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        refusal = Unreadable(errno);
        break;
      }
      if (n == 0) break;
      have += static_cast<size_t>(n);
    }
    out.resize(have);
    if (!refusal && have > maxBytes) refusal = TooLarge(have, maxBytes);
  }
  ::close(fd);
  // A file refused midway hands over no partial content.
  if (refusal) out.clear();
  return refusal;
}

}  // namespace

std::string WhatIsThere(const std::string& path) {
  // With the largest possible cap, size is never the reason.
  FileRefusal r = Examine(path, UINT64_MAX);
  if (r) return r.what;
  // Opening a regular file never blocks, unlike a pipe, so this is the moment to ask.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Unreadable(errno).what;
  ::close(fd);
  return "";
}

FileRefusal ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& out) {
  return ReadInto(path, maxBytes, out);
}

FileRefusal ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out) {
  return ReadInto(path, maxBytes, out);
}

std::string ExpectedFile(const FileRefusal& refused, const std::string& kind) {
  switch (refused.kind) {
    case FileRefusal::Kind::None: return "";
    case FileRefusal::Kind::Missing: return "expected " + kind + ", there is none";
    case FileRefusal::Kind::TooLarge: {
      // The cap is given in MB only when it is a whole number of them: 16777216 gives "16 MB",
      // while 1000000 stays "1000000 bytes".
      const bool megabytes = refused.limit >= (1u << 20) && refused.limit % (1u << 20) == 0;
      const std::string cap =
          megabytes ? std::to_string(refused.limit >> 20) + " MB" : std::to_string(refused.limit) + " bytes";
      return "expected " + kind + " of at most " + cap + ", got " + std::to_string(refused.size) + " bytes";
    }
    default: return "expected " + kind + ", got " + refused.what;
  }
}

bool IsPlainRelativePath(const std::string& name) {
  // A backslash is an ordinary character to POSIX paths, so the check by parts below would not
  // split at it; a NUL would end the name early in C calls.
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  const std::filesystem::path p(name);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Whole parts are compared: "a/../b" is refused, "a..b" is allowed.
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace engine
