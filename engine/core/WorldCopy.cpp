// Template copies: objects, components and described fields, with internal references remapped.
#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using RemapTable = std::vector<std::pair<const Object*, Object*>>;

// Binary search, so `map` must already be sorted by original with the same std::less order. Null
// means the target was not part of the copied tree, and callers then leave the reference as it is.
Object* CopyOf(const RemapTable& map, const Object* original) {
  const auto at = std::lower_bound(map.begin(), map.end(), original, [](const auto& entry, const Object* key) {
    return std::less<>{}(entry.first, key);
  });
  return at != map.end() && at->first == original ? at->second : nullptr;
}

// Walks one described field down through lists and structs until it reaches references, and swaps
// those whose target was copied. A list of structs holding references is handled by the recursion:
// List calls Struct for each element, which calls Ref for each field.
void RemapField(const FieldType& type, void* field, const RemapTable& map) {
  switch (type.kind) {
    case FieldKind::Ref: {
      Object* target = type.refGet(field);
      if (!target) return;
      if (Object* copy = CopyOf(map, target)) type.refSet(field, copy);
      return;
    }
    case FieldKind::List: {
      const size_t n = type.size(field);
      for (size_t i = 0; i < n; ++i) RemapField(*type.element, type.at(field, i), map);
      return;
    }
    case FieldKind::Struct:
      for (const auto& f : type.structInfo->fields) RemapField(*f.type, f.access(field), map);
      return;
    case FieldKind::Arg: {
      auto* arg = static_cast<Arg*>(field);
      // Of the values an Arg can hold, just an object reference can point into the copied tree
      // here; the rest stay as copied.
      if (auto* r = std::get_if<Ref<SceneObject>>(arg); r && *r) {
        if (Object* copy = CopyOf(map, r->get())) *r = Ref<SceneObject>(static_cast<SceneObject*>(copy));
      }
      return;
    }
    default: return;
  }
}

}  // namespace

// Copies depth first, parent before children, and records each original with its copy. Fields
// still refer to the originals when this returns: a reference may lead to a child not made yet, so
// NewInstance remaps after the whole tree exists.
SceneObject& World::Copy(const SceneObject& src, SceneObject* parent, CopyMap& map, std::vector<SceneObject*>& made) {
  SceneObject& dst = NewObject(src.name_, parent);
  if (dst.tag_ != src.tag_) {
    std::string tag = src.tag_;
    Reindex(dst, nullptr, &tag);
  }
  dst.activeSelf_ = src.activeSelf_;
  dst.transform_->SetLocalPosition(src.transform_->localPosition());
  dst.transform_->SetLocalRotation(src.transform_->localRotation());
  dst.transform_->SetLocalScale(src.transform_->localScale());
  map.emplace_back(&src, &dst);
  // NewObject has already made the copy's transform, so it is paired here and skipped in the
  // component loop. Without this pair, references to a Transform would stay on the original.
  map.emplace_back(src.transform_, dst.transform_);
  made.push_back(&dst);
  for (const auto& c : src.components_) {
    if (c.get() == src.transform_ || !c->alive()) continue;
    const TypeInfo* type = c->type_;
    if (!type) {
      LogError("cannot copy an unregistered component on '" + src.name_ + "'");
      continue;
    }
    Component& copy = NewComponent(dst, *type);
    // The field accessors work on the pointer that cast() returns, not on the Component pointer
    // itself.
    void* to = type->cast(&copy);
    void* from = type->cast(c.get());
    for (const auto& f : type->fields) f.type->copy(f.access(to), f.access(from));
    copy.enabled_ = c->enabled_;
    map.emplace_back(c.get(), &copy);
  }
  for (Transform* child : src.transform_->children_) Copy(child->gameObject(), &dst, map, made);
  return dst;
}

SceneObject& World::NewInstance(const SceneObject& original, SceneObject* parent) {
  CopyMap map;
  std::vector<SceneObject*> made;
  SceneObject& root = Copy(original, parent, map, made);
  // Copy appends in tree order; CopyOf needs the pairs sorted by original.
  std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return std::less<>{}(a.first, b.first); });
  for (SceneObject* o : made) {
    for (auto& c : o->components_) {
      if (!c->type_) continue;
      void* self = c->type_->cast(c.get());
      for (const auto& f : c->type_->fields) RemapField(*f.type, f.access(self), map);
    }
  }
  root.keepAcrossLoads_ = false;
  return root;
}

SceneObject& World::Instantiate(const SceneObject& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                                SceneObject* parent) {
  SceneObject& root = NewInstance(original, parent);
  // A copy is placed in world space when a position is given, else keeps its local placement.
  if (position) root.transform_->SetPosition(*position);
  if (rotation) root.transform_->SetRotation(*rotation);
  if (runLog_.recording()) runLog_.Add("spawn", {{"object", root.name()}, {"template", original.name()}});
  // Under a parent that is still being constructed the copy gets no callbacks yet; elsewhere it is
  // awoken here, after placement, so its first callbacks already see the final position.
  if (!parent || !parent->constructing_) Awaken(root);
  return root;
}

SceneObject* World::LoadTemplate(std::string_view name) {
  bool ok = !name.empty() && name.find("..") == std::string_view::npos;
  // One bad character refuses the whole name: "Big Orc-2" passes, "ui/Orc" does not because of the
  // slash.
  for (char ch : name)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == ' ' || ch == '_' || ch == '-')) ok = false;
  if (!ok) {
    LogError("resource name '" + std::string(name) + "' refused: expected letters, digits, space, '_' or '-' only");
    return nullptr;
  }
  SceneObject* t = templates_ ? templates_(name) : nullptr;
  if (!t) LogError("no resource named '" + std::string(name) + "'");
  return t;
}

}  // namespace engine
