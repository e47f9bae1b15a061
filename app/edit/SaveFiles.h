#pragma once
#include <filesystem>
#include <string>

#include "app/edit/EditAnswer.h"

namespace engine {
class TypeRegistry;
}

// Saves several content files as one change: {"files": [{"path", "version", "edits"}, ...]}.
// A stop button lives in a records file and is named by the scene, so neither file can be saved
// alone without the check seeing a dangling half. Every file's version must match, the drafts
// are checked together and may add no problem; then each file is written atomically in the
// order given, and a failed write puts back the files written before it.
EditAnswer SaveFiles(const std::filesystem::path& contentDir, const engine::TypeRegistry& types,
                     const std::string& body);
