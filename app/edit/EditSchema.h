#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {
class TypeRegistry;
}

// The content-aware schemas for the inspector, made in-process as `schema --json-schema DIR
// --content DIR` writes them: {"schemas": {"scene.schema.json": {...}, ...}, "content": true}.
// When the folder does not load, the schemas without its names, "content": false and the errors.
nlohmann::ordered_json EditorSchemas(const std::filesystem::path& contentDir, const engine::TypeRegistry& types);
