#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The backup a write keeps of the file it replaced: ".NAME.bak" beside it (hidden, and not a
// .json file, so the game never loads it).
std::filesystem::path BackupPathOf(const std::filesystem::path& path);

// Replaces `path` with `bytes` so that a crash at any moment leaves the old file or the new one,
// never a mix: a temporary file beside it is written, flushed to disk and renamed over it, then
// the folder is flushed. The old file, if any, stays as BackupPathOf(path). False with the reason
// in `error`; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& error);
