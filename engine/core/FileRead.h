#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Why a file was not read: what stands at its path instead, in words that follow "got" or
// "is" ("a directory", "a named pipe (FIFO)", "a device", "a socket", "a file that cannot be
// read (Permission denied)", "larger than 16777216 bytes").
struct FileRefusal {
  enum class Kind { None, Missing, NotAFile, TooLarge, Unreadable };
  Kind kind = Kind::None;
  std::string what;    // empty when the file was read
  uint64_t size = 0;   // TooLarge: the size found
  uint64_t limit = 0;  // TooLarge: the cap it passed

  explicit operator bool() const { return kind != Kind::None; }
};

// Content JSON files past this size are refused unread, whoever reads them.
inline constexpr uint64_t kMaxJsonFileBytes = uint64_t{16} << 20;

// Empty when `path` is a regular file that can be read, else what is there instead:
// "nothing", "a directory", "a named pipe (FIFO)", "a file that cannot be read (...)", ...
std::string WhatIsThere(const std::string& path);

// Reads the whole of the regular file at `path` into `out` when it holds at most `maxBytes`.
// Devices, pipes and folders are refused without reading (or opening, where that could block
// or have side effects), so a link to /dev/zero or a pipe never fills memory or hangs.
FileRefusal ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& out);
FileRefusal ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& out);

// The refusal as an error about a file that should be `kind` ("a JSON file"): "expected a JSON
// file, got a directory", "..., there is none", "expected a JSON file of at most 16 MB, got N bytes".
std::string ExpectedFile(const FileRefusal& refused, const std::string& kind);

// A plain relative name that stays below the folder it is read from (no "..", ".", root,
// backslash or NUL): what content may name as a file beside it, so it cannot reach others.
bool IsPlainRelativePath(const std::string& name);

}  // namespace engine
