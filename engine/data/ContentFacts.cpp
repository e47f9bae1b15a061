// What a content folder holds, for authoring tools: template set keys.
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/data/Content.h"
#include "engine/data/JsonSupport.h"
#include "engine/data/TemplateLibrary.h"

namespace engine {
namespace {

using SetKeys = std::vector<std::pair<std::string, const TypeInfo*>>;

// `path` is "" for the root. A child is reached by the first of its siblings with its name,
// as Transform::Find walks, so later namesakes have no key.
void CollectSetKeys(const SceneObject& object, const std::string& path, SetKeys& out) {
  std::set<const TypeInfo*> seen;
  for (const auto& c : object.components()) {
    const TypeInfo* type = c->type();
    if (!type || !seen.insert(type).second) continue;
    out.emplace_back(path.empty() ? type->name : path + ":" + type->name, type);
  }
  std::set<std::string> names;
  for (const Transform* child : object.transform().children()) {
    const SceneObject& o = child->gameObject();
    if (o.name().empty() || o.name().find_first_of("/:") != std::string::npos || !names.insert(o.name()).second)
      continue;
    CollectSetKeys(o, path.empty() ? o.name() : path + "/" + o.name(), out);
  }
}

}  // namespace

std::vector<std::pair<std::string, SetKeys>> Content::TemplateSetKeys() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_ + "/templates", ec))
    if (e.path().extension() == ".json" && data::IsSafeName(e.path().stem().string()))
      names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  World scratch(types_);
  data::TemplateLibrary& lib = Library(scratch);
  std::vector<std::pair<std::string, SetKeys>> out;
  for (const auto& name : names) {
    std::vector<std::string> errors;
    std::string why;
    SetKeys keys;
    if (const SceneObject* proto = lib.Get(name, errors, why)) CollectSetKeys(*proto, "", keys);
    out.emplace_back(name, std::move(keys));
  }
  return out;
}

}  // namespace engine
