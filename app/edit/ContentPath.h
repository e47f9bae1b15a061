#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Resolves `request`, a path relative to the folder `root` as the editor page names files
// ("scenes/level01.json"), already percent-decoded. Refused, with the reason in `error`: an empty
// or absolute path, a "." or ".." part, a part starting with '.', characters outside
// [A-Za-z0-9 _.-] (so a still-encoded escape is refused, not decoded twice), and a path whose
// symlinks, resolved, lead outside `root`. With `mustExist` it must name a regular file; without,
// its folder must exist inside `root` and the name itself must not be a symlink. `out` is the
// resolved path.
bool ConfinePath(const std::filesystem::path& root, std::string_view request, bool mustExist,
                 std::filesystem::path& out, std::string& error);
