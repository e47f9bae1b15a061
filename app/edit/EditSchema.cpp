#include "app/edit/EditSchema.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/data/Content.h"

using Json = nlohmann::ordered_json;

Json EditorSchemas(const std::filesystem::path& contentDir, const engine::TypeRegistry& types) {
  std::vector<std::string> errors;
  // A folder that does not load still gets a schema: the inspector then offers no names.
  std::unique_ptr<engine::Content> content = engine::Content::Open(contentDir.string(), types, errors);
  Json schemas = Json::object();
  for (const auto& [name, text] : engine::JsonSchemas(types, content.get())) schemas[name] = Json::parse(text);
  Json out = {{"schemas", schemas}, {"content", content != nullptr}};
  if (!content) out["errors"] = errors;
  return out;
}
