#pragma once
#include <filesystem>
#include <string>

// The folder of the editor's page for the executable `exe`: the installed share folder beside
// it, else (a binary of a build tree) the source tree's.
std::string EditorPageDirFor(const std::filesystem::path& exe);
