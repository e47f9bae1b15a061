/*
 * Turns the JSON specs of one content file into objects of a world. Build makes an object from a
 * node, or an instance of a template, then applies its placement, its template overrides, its
 * components and, by calling itself, its children. References written as "#id" may name objects
 * further down the file, so the field reader only collects them in pending_, and ResolveIds
 * connects them once everything is built. Most mistakes are reported and passed over, so a
 * returned object may lack the parts that were wrong.
 */
#include "engine/data/ObjectBuilder.h"

#include <algorithm>
#include <array>

namespace engine::data {
namespace {

// The error text in Build lists the same keys by hand, so a new key has to go into both places and
// into the array's size.
constexpr std::array<const char*, 11> kSpecKeys = {
    "id", "name", "tag", "active", "position", "rotation", "scale", "components", "children", "template", "set"};

// Takes the hooks by value, so the caller's own copy keeps its `ids` as it was.
RefHooks WithIds(RefHooks hooks, std::vector<PendingRef>* ids) {
  hooks.ids = ids;
  return hooks;
}

// Levels of objects from `t` up to its root, `t` included; 0 for none.
int DepthOf(const SceneObject* o) {
  int depth = 0;
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) ++depth;
  return depth;
}

// Levels of objects from `t` down to its deepest descendant, `t` included.
int HeightOf(const Transform& t) {
  // An object without children gives 1; one with a child that has a child gives 3.
  int below = 0;
  for (const Transform* c : t.children()) below = std::max(below, HeightOf(*c));
  return below + 1;
}

std::string TooDeep() {
  return "expected at most " + std::to_string(kMaxObjectDepth) +
         " levels of objects one below another (children and template instances), got deeper nesting";
}

}  // namespace

// The reader's hooks hold the address of pending_, so a builder has to stay where it was
// constructed: the reader of a copy would go on collecting into the first builder's list.
ObjectBuilder::ObjectBuilder(World& world, Diag diag, RefHooks hooks)
    : world_(world), diag_(diag), reader_(world.types(), diag, WithIds(std::move(hooks), &pending_)) {}

SceneObject* ObjectBuilder::Build(const Json& node, const std::string& pointer, SceneObject* parent,
                                  const std::string* templateName) {
  if (!node.is_object()) {
    diag_.Add(pointer, "expected an object, got " + Describe(node));
    return nullptr;
  }
  // An unknown key is only reported; the object is still built from the keys that are known.
  for (const auto& [key, value] : node.items()) {
    bool known = false;
    for (const char* k : kSpecKeys) known = known || key == k;
    if (!known)
      diag_.Add(pointer + Token(key),
                "unknown key (expected one of: id, name, tag, active, position, rotation, scale, "
                "components, children, template, set)");
  }
  SceneObject* obj = nullptr;
  // The level the new object will have: without a parent DepthOf gives 0, so a root is at 1.
  const int depth = DepthOf(parent) + 1;
  if (depth > kMaxObjectDepth) {
    diag_.Add(pointer, TooDeep());
    // The whole subtree is skipped, so its ids are remembered; otherwise each "#id" aimed into it
    // would bring a second error for the same cause.
    NoteLost(node);
    return nullptr;
  }
  const auto tmpl = node.find("template");
  if (tmpl != node.end()) {
    if (templateName) {
      diag_.Add(pointer + "/template", "expected no \"template\" on a template's root (a template is not an instance)");
      return nullptr;
    }
    SceneObject* proto = reader_.hooks().loadTemplate(*tmpl, pointer + "/template");
    if (!proto) {
      NoteLost(node);
      return nullptr;
    }
    // The parent's level plus the template's height is the deepest level the instance would reach.
    // Under a parent at level 30 a template of height 2 just fits with 32, and one of height 3 is
    // refused with 33. The test comes before NewInstance, so nothing has to be taken back.
    if (depth - 1 + HeightOf(proto->transform()) > kMaxObjectDepth) {
      diag_.Add(pointer + "/template", TooDeep());
      NoteLost(node);
      return nullptr;
    }
    obj = &world_.NewInstance(*proto, parent);
    if (sources_ && reader_.hooks().templateSources)
      sources_->NoteInstance(*obj, *proto, *reader_.hooks().templateSources, Place(diag_.file, pointer));
  } else {
    // Only reported: ApplySet further down runs for template instances alone.
    if (node.contains("set")) diag_.Add(pointer + "/set", "expected \"set\" only on a template instance");
    const auto id = node.find("id");
    // The first name comes from the template's name, else from a string "id", else it is "Object".
    // A "name" key replaces it later, in ApplyPlacement.
    std::string name = templateName ? *templateName : "Object";
    if (!templateName && id != node.end() && id->is_string()) name = id->get<std::string>();
    obj = templateName ? &world_.NewTemplate(name) : &world_.NewObject(name, parent);
  }
  // Children are reached through their parents, so roots_ takes only objects built without one.
  if (!parent) roots_.push_back(obj);
  // An instance was noted above by NoteInstance, together with its template.
  if (sources_ && tmpl == node.end()) sources_->NoteObject(*obj, Place(diag_.file, pointer));
  if (sources_)
    for (const char* key : {"name", "tag", "active", "position", "rotation", "scale"})
      if (node.contains(key)) sources_->NoteProperty(*obj, key, Place(diag_.file, pointer + Token(key)));

  // The first object to declare an id keeps it. A later one is reported with the place of the
  // first and is still built, but "#id" goes on leading to the first.
  if (const auto id = node.find("id"); id != node.end()) {
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
      diag_.Add(pointer + "/id", "expected a non-empty string, got " + Describe(*id));
    } else if (auto [it, fresh] = idPlaces_.emplace(id->get<std::string>(), pointer); !fresh) {
      diag_.Add(pointer + "/id", "expected an id unique in this file, " + Describe(*id) + " is already used at " +
                                     (it->second.empty() ? "the root" : it->second));
    } else {
      ids_[it->first] = obj;
    }
  }
  ApplyPlacement(*obj, node, pointer);
  // Comes before this node's own components and children are added, so the keys of "set" can match
  // only what the template brought along.
  if (tmpl != node.end())
    if (const auto set = node.find("set"); set != node.end()) ApplySet(*obj, *set, pointer + "/set", *tmpl);
  if (const auto comps = node.find("components"); comps != node.end()) {
    if (!comps->is_array()) diag_.Add(pointer + "/components", "expected an array, got " + Describe(*comps));
    else
      for (size_t i = 0; i < comps->size(); ++i) AddComponent(*obj, (*comps)[i], pointer + "/components" + Token(i));
  }
  // The result of each call is not needed: a child that could not be made has been reported, and
  // its siblings are still built.
  if (const auto children = node.find("children"); children != node.end()) {
    if (!children->is_array()) diag_.Add(pointer + "/children", "expected an array, got " + Describe(*children));
    else
      for (size_t i = 0; i < children->size(); ++i) Build((*children)[i], pointer + "/children" + Token(i), obj);
  }
  return obj;
}

// Walks the JSON itself, since no objects exist for these nodes. Entries of the wrong shape are
// passed over without an error.
void ObjectBuilder::NoteLost(const Json& node) {
  if (!node.is_object()) return;
  if (const auto id = node.find("id"); id != node.end() && id->is_string()) lostIds_.insert(id->get<std::string>());
  if (const auto children = node.find("children"); children != node.end() && children->is_array())
    for (const Json& child : *children) NoteLost(child);
}

// Each key is optional, and a missing one leaves what the object already has, which matters for
// template instances.
void ObjectBuilder::ApplyPlacement(SceneObject& obj, const Json& node, const std::string& pointer) {
  if (const auto name = node.find("name"); name != node.end()) {
    if (name->is_string()) obj.SetName(name->get<std::string>());
    else diag_.Add(pointer + "/name", "expected a string, got " + Describe(*name));
  }
  if (const auto tag = node.find("tag"); tag != node.end()) {
    if (tag->is_string()) obj.SetTag(tag->get<std::string>());
    else diag_.Add(pointer + "/tag", "expected a string, got " + Describe(*tag));
  }
  if (const auto active = node.find("active"); active != node.end()) {
    if (active->is_boolean()) obj.SetActive(active->get<bool>());
    else diag_.Add(pointer + "/active", "expected true or false, got " + Describe(*active));
  }
  Transform& t = obj.transform();
  if (const auto v = node.find("position"); v != node.end()) {
    // Starts from the present value because p is written back whatever Read reports; anything Read
    // leaves alone then keeps its old value. Rotation and scale follow the same pattern.
    Vec3 p = t.localPosition();
    reader_.Read(*FieldTypeOf<Vec3>(), &p, *v, pointer + "/position");
    t.SetLocalPosition(p);
  }
  if (const auto v = node.find("rotation"); v != node.end()) {
    Quat q = t.localRotation();
    reader_.Read(*FieldTypeOf<Quat>(), &q, *v, pointer + "/rotation");
    t.SetLocalRotation(q);
  }
  if (const auto v = node.find("scale"); v != node.end()) {
    Vec3 s = t.localScale();
    reader_.Read(*FieldTypeOf<Vec3>(), &s, *v, pointer + "/scale");
    t.SetLocalScale(s);
  }
}

void ObjectBuilder::ReadEnabled(Component& c, const Json& node, const std::string& pointer) {
  // On a value that is not an object, find gives end(), so a malformed entry of "set" passes
  // through here without effect.
  const auto enabled = node.find("enabled");
  if (enabled == node.end()) return;
  if (enabled->is_boolean()) c.SetEnabled(enabled->get<bool>());
  else diag_.Add(pointer + "/enabled", "expected true or false, got " + Describe(*enabled));
}

// Records where values were written, and does nothing until RecordTo has set sources_. `skip`
// names one more key that is not a field: "type" in a component entry, where it picks the class.
void ObjectBuilder::NoteFields(const Component& c, const Json& node, const std::string& pointer,
                               std::string_view skip) {
  if (!sources_ || !node.is_object()) return;
  for (const auto& [key, value] : node.items())
    if (key != "enabled" && key != "fields" && key != skip)
      sources_->NoteField(c, key, Place(diag_.file, pointer + Token(key)));
}

void ObjectBuilder::AddComponent(SceneObject& obj, const Json& node, const std::string& pointer) {
  if (!node.is_object()) {
    diag_.Add(pointer, "expected an object {\"type\": \"Name\", ...}, got " + Describe(node));
    return;
  }
  const auto type = node.find("type");
  if (type == node.end()) {
    diag_.Add(pointer, "expected a \"type\" naming the component class");
    return;
  }
  if (!type->is_string()) {
    diag_.Add(pointer + "/type", "expected a component type name, got " + Describe(*type));
    return;
  }
  const TypeInfo* info = world_.types().Find(type->get<std::string>());
  // Assets share the registry with components, so a name that is found may still be the wrong
  // kind; the two cases get different messages.
  if (!info || info->isAsset) {
    diag_.Add(pointer + "/type", std::string(info ? "expected a component type, got the asset type "
                                                  : "expected a registered component type, got ") +
                                     Describe(*type));
    return;
  }
  // Created before its fields are read, so a mistake in a field leaves the component in place.
  Component& c = world_.NewComponent(obj, *info);
  if (sources_) sources_->NoteComponent(c, Place(diag_.file, pointer));
  NoteFields(c, node, pointer, "type");
  ReadEnabled(c, node, pointer);
  // The list names the keys of the entry that are not fields, so that ReadFields can tell them
  // from misspelt ones.
  reader_.ReadFields(info->fields, info->name, info->cast(&c), node, pointer, {"type", "enabled", "fields"});
  // A field named like a key of the component entry itself ("type", "enabled") is written here.
  if (const auto fields = node.find("fields"); fields != node.end()) {
    NoteFields(c, *fields, pointer + "/fields", "");
    reader_.ReadFields(info->fields, info->name, info->cast(&c), *fields, pointer + "/fields", {});
  }
}

void ObjectBuilder::ApplySet(SceneObject& root, const Json& set, const std::string& pointer, const Json& templateName) {
  if (!set.is_object()) {
    diag_.Add(pointer, "expected an object of \"Type\" or \"Child/Path:Type\" keys, got " + Describe(set));
    return;
  }
  for (const auto& [key, fields] : set.items()) {
    const std::string at = pointer + Token(key);
    // Splits at the last colon, so a child name may hold one itself. "Arm/Hand:Light" gives the
    // path "Arm/Hand" and the type "Light"; a plain "Light" has no path and means the instance's
    // root.
    const size_t colon = key.rfind(':');
    const std::string path = colon == std::string::npos ? "" : key.substr(0, colon);
    const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
    SceneObject* target = &root;
    if (!path.empty()) {
      Transform* child = root.transform().Find(path);
      if (!child) {
        diag_.Add(at, "expected a child path of template " + Describe(templateName) + ", it has no " + Quote(path));
        // A bad key costs only its own entry; the loop goes on with the others.
        continue;
      }
      target = &child->gameObject();
    }
    const TypeInfo* info = world_.types().Find(typeName);
    Component* comp = nullptr;
    // Takes the first component whose type is exactly this one. A second of the same type on that
    // object cannot be reached by a key, and a name missing from the registry ends in the error
    // below.
    if (info)
      for (const auto& c : target->components())
        if (!comp && c->type() == info) comp = c.get();
    if (!comp) {
      diag_.Add(at, "expected a component of the template, " + Quote(path.empty() ? root.name() : path) + " has no " +
                        Quote(typeName));
      continue;
    }
    ReadEnabled(*comp, fields, at);
    NoteFields(*comp, fields, at, "");
    reader_.ReadFields(info->fields, info->name, info->cast(comp), fields, at, {"enabled"});
    comp->FieldsChanged();  // a copy already live (a body in the simulation) picks the values up
  }
}

// Each entry holds the raw address of the field to fill, so nothing built may be moved or
// destroyed between Build and this call.
void ObjectBuilder::ResolveIds() {
  for (const PendingRef& p : pending_) {
    // "#id/Child/Path" reaches into an object's children, such as the parts of a template copy.
    const size_t slash = p.id.find('/');
    // Without a slash, substr(0, npos) is the whole id. "arm/Hand" looks up "arm" here and "Hand"
    // among its children below.
    const auto it = ids_.find(p.id.substr(0, slash));
    // The cause was reported where the object was lost, so the reference is left unset without
    // another line.
    if (it == ids_.end() && lostIds_.count(p.id.substr(0, slash))) continue;
    if (it == ids_.end()) {
      diag_.Add(p.pointer, "expected the id of an object in this file, got " + Quote("#" + p.id));
      continue;
    }
    SceneObject* target = it->second;
    if (slash != std::string::npos) {
      const std::string path = p.id.substr(slash + 1);
      // A trailing slash, as in "#arm/", gives an empty path and is reported instead of standing
      // for the object itself.
      Transform* child = path.empty() ? nullptr : target->transform().Find(path);
      if (!child) {
        diag_.Add(p.pointer, "expected a child path of " + Quote("#" + it->first) + ", it has no " + Quote(path));
        continue;
      }
      target = &child->gameObject();
    }
    // An Arg can hold different kinds of value, so it is given an object reference directly. Other
    // fields go through refSet, which refuses a target without the component the field asks for.
    if (p.type->kind == FieldKind::Arg) {
      *static_cast<Arg*>(p.field) = Ref<SceneObject>(target);
    } else if (!p.type->refSet(p.field, target)) {
      diag_.Add(p.pointer, "expected an object with a " + reader_.ClassName(p.type->refType) + ", " +
                               Quote("#" + p.id) + " has none");
    }
  }
  // Ids stay known after this, so objects built later can still refer to earlier ones; only the
  // settled references go.
  pending_.clear();
}

}  // namespace engine::data
