#pragma once
#include <filesystem>
#include <string>

// The content folder a command reads when `--content` is not given: the installed one beside the
// executable (`<exe dir>/../share/freezeframe/content`), else, for a binary of the build tree
// only, the source tree's. An installed binary never reads the source tree.
std::string DefaultContentDir();
// The same choice for an executable at `exe` (an absolute path; empty when unknown).
std::string DefaultContentDirFor(const std::filesystem::path& exe);
