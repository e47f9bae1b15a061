/*
 * Reads components by registered type and field name. FindOn and FindUp locate a component, and
 * the field readers then go through FieldPtr, which turns a name into an address and a field type.
 * Each reader checks the field's kind before using the address, and a missing or mismatched field
 * gives null, an empty string or the caller's fallback.
 */
#include "engine/view/SceneFields.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// Sets `*type` only on success, so callers must test the returned pointer before touching the
// type. The const_cast serves the registry's non-const interface; the readers below only read
// through the result.
void* FieldPtr(const Component& c, std::string_view field, const FieldType** type) {
  const TypeInfo* info = c.type();
  if (!info || !info->cast) return nullptr;
  const FieldInfo* f = info->FindField(field);
  if (!f) return nullptr;
  void* self = info->cast(const_cast<Component*>(&c));
  if (!self) return nullptr;
  *type = f->type;
  return f->access(self);
}
}  // namespace

// Matches the exact registered name and accepts disabled components, unlike FindUp.
const Component* FindOn(const SceneObject& object, std::string_view typeName) {
  for (const auto& c : object.components())
    if (c->alive() && c->type() && c->type()->name == typeName) return c.get();
  return nullptr;
}

const Component* FindUp(const SceneObject& object, std::string_view typeName) {
  // Starts at the object itself, so the nearest match wins over one higher up.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (const Component* c = FindOn(t->gameObject(), typeName); c && c->enabled()) return c;
  return nullptr;
}

SceneObject* RefField(const Component& c, std::string_view field) {
  const FieldType* type = nullptr;
  void* p = FieldPtr(c, field, &type);
  if (!p || type->kind != FieldKind::Ref || !type->refGet) return nullptr;
  Object* target = type->refGet(p);
  // A target that is no longer alive counts as an empty reference.
  if (!target || !target->alive()) return nullptr;
  if (auto* o = dynamic_cast<SceneObject*>(target)) return o;
  if (auto* comp = dynamic_cast<Component*>(target)) return &comp->gameObject();
  return nullptr;
}

std::string EnumField(const Component& c, std::string_view field) {
  const FieldType* type = nullptr;
  void* p = FieldPtr(c, field, &type);
  if (!p || type->kind != FieldKind::Enum || !type->getInt) return {};
  const int v = type->getInt(p);
  // A value with no entry in the list falls through to the empty string.
  for (const EnumEntry& e : type->enumEntries)
    if (e.value == v) return e.name;
  return {};
}

double NumberField(const Component& c, std::string_view field, double fallback) {
  const FieldType* type = nullptr;
  void* p = FieldPtr(c, field, &type);
  if (!p) return fallback;
  // The kind decides how the bytes are read, so each cast must match it; true reads as 1.
  switch (type->kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(p) ? 1 : 0;
    case FieldKind::Int: return *static_cast<const int*>(p);
    case FieldKind::Float: return *static_cast<const float*>(p);
    default: return fallback;
  }
}

Color ColorField(const Component& c, std::string_view field, Color fallback) {
  const FieldType* type = nullptr;
  void* p = FieldPtr(c, field, &type);
  if (!p || type->kind != FieldKind::Color) return fallback;
  return *static_cast<const Color*>(p);
}

}  // namespace engine
