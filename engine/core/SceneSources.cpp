/*
 * Maps loaded objects, components and their fields to the content place that wrote them, and
 * answers lookups from the most exact note to the least. The Note methods fill maps keyed by
 * address, so a note is meaningful only while its object lives. A field lookup falls back to its
 * component, then to the owning object, and finally to a path of object names. NoteInstance
 * carries a prototype's notes over to a copy.
 */
#include "engine/core/SceneSources.h"

#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

std::string Place(const std::string& file, const std::string& pointer) {
  return pointer.empty() ? file : file + ": " + pointer;
}

std::string SceneSources::Fallback(const SceneObject& object) const {
  std::string path = object.name();
  // Parents are put in front while walking up: "Wheel" under "Car" gives "Car/Wheel".
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return file_ + ": object \"" + path + "\"";
}

std::string SceneSources::Where(const SceneObject& object) const {
  const auto it = objects_.find(&object);
  return it != objects_.end() ? it->second : Fallback(object);
}

std::string SceneSources::Where(const SceneObject& object, std::string_view property) const {
  if (const auto it = properties_.find(&object); it != properties_.end())
    if (const auto p = it->second.find(property); p != it->second.end()) return p->second;
  return Where(object);
}

std::string SceneSources::Where(const Component& component, std::string_view field) const {
  const auto it = components_.find(&component);
  if (it == components_.end()) return Where(component.gameObject());
  if (!field.empty())
    if (const auto f = it->second.fields.find(field); f != it->second.fields.end()) return f->second;
  return it->second.where;
}

std::string SceneSources::WhereAsset(std::string_view folder, std::string_view assetName,
                                     const std::string& pointer) const {
  // Only the first slash separates file from key: "enemies/orc/boss" is key "orc/boss" in
  // enemies.json, giving the token "/orc~1boss". Without a slash the whole name is the file.
  const size_t slash = assetName.find('/');
  const std::string_view file = assetName.substr(0, slash);
  const std::string_view key = slash == std::string_view::npos ? std::string_view() : assetName.substr(slash + 1);
  std::string token = "/";
  // JSON Pointer escapes, made one character at a time so that the "~" of a new "~1" is not
  // escaped again.
  for (char c : key) token += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
  const std::string dir = contentDir_.empty() ? "" : contentDir_ + "/";
  return dir + std::string(folder) + "/" + std::string(file) + ".json: " + token + pointer;
}

bool SceneSources::Wrote(const Component& component, std::string_view field) const {
  const auto it = components_.find(&component);
  return it != components_.end() && it->second.fields.count(field) > 0;
}

void SceneSources::NoteObject(const SceneObject& object, std::string where) { objects_[&object] = std::move(where); }

void SceneSources::NoteProperty(const SceneObject& object, std::string_view property, std::string where) {
  properties_[&object][std::string(property)] = std::move(where);
}

void SceneSources::NoteComponent(const Component& component, std::string where) {
  components_[&component].where = std::move(where);
}

void SceneSources::NoteField(const Component& component, std::string_view field, std::string where) {
  // Creates the entry if NoteComponent has not run yet, with an empty place until it does.
  components_[&component].fields[std::string(field)] = std::move(where);
}

namespace {
// Components a template copy carries, in the order the copy makes them.
std::vector<const Component*> Copied(const SceneObject& o) {
  // Prototype and copy go through this same filter, so that equal positions in the two lists mean
  // matching components.
  std::vector<const Component*> out;
  for (const auto& c : o.components())
    if (c.get() != &o.transform() && c->alive() && c->type()) out.push_back(c.get());
  return out;
}
}  // namespace

void SceneSources::NoteInstance(const SceneObject& copy, const SceneObject& proto, const SceneSources& protoSources,
                                const std::string& where) {
  // Prototype properties and fields replace whole maps below, so the instance's own overrides have
  // to be noted after this call or they can be lost.
  objects_[&copy] = where;
  if (const auto it = protoSources.properties_.find(&proto); it != protoSources.properties_.end())
    properties_[&copy] = it->second;
  const auto from = Copied(proto);
  const auto to = Copied(copy);
  for (size_t k = 0; k < to.size(); ++k) {
    // A component beyond the prototype's list still gets the instance's place, but inherits no
    // field notes.
    Origin& origin = components_[to[k]];
    origin.where = where;
    if (k < from.size())
      if (const auto it = protoSources.components_.find(from[k]); it != protoSources.components_.end())
        origin.fields = it->second.fields;
  }
  // Children pair up by index, and the recursion covers the shorter list; an extra child gets no
  // note here.
  const auto& a = proto.transform().children();
  const auto& b = copy.transform().children();
  for (size_t k = 0; k < a.size() && k < b.size(); ++k)
    NoteInstance(b[k]->gameObject(), a[k]->gameObject(), protoSources, where);
}

}  // namespace engine
