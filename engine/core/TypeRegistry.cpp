/*
 * Holds the class descriptions that content names, and calls their operations by name. CallOp
 * looks the operation up in the component's TypeInfo, fits the argument with FitArg, records the
 * call if the run log is recording, then goes through the type-erased function the builder stored.
 * ArgFits puts a sample value through the same FitArg, so a check made ahead agrees with what a
 * real call accepts. The detail helpers let a reference be pointed at either an object or a
 * component and find the matching one.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// Gets the argument after fitting, so the log shows what the operation received, not what the
// caller passed. With no argument the field is left out; a null object reference is logged as an
// empty name.
void RecordCall(Component& target, std::string_view op, const Arg& arg) {
  RunLog& log = target.world().runLog();
  if (!log.recording()) return;
  std::vector<RunLog::Field> fields{{"object", target.gameObject().name()}, {"operation", op}};
  if (const auto* i = std::get_if<int>(&arg)) fields.emplace_back("argument", *i);
  else if (const auto* f = std::get_if<float>(&arg)) fields.emplace_back("argument", *f);
  else if (const auto* s = std::get_if<std::string>(&arg)) fields.emplace_back("argument", *s);
  else if (const auto* o = std::get_if<Ref<SceneObject>>(&arg))
    fields.emplace_back("argument", *o ? (*o)->name() : std::string());
  log.Add("call", std::move(fields));
}
}  // namespace

// The phrases are worded to fit CallOp's "takes ..., got ..." message.
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "nothing";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Both maps point at the heap-allocated TypeInfo, which stays put when types_ grows. On a repeated
// name the later type takes over the name lookup, while both remain in types_.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  TypeInfo& ref = *info;
  if (byName_.count(ref.name)) LogError("type registered twice: " + ref.name);
  byName_[ref.name] = &ref;
  byCpp_[ref.cpp] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index cpp) const {
  auto it = byCpp_.find(cpp);
  return it == byCpp_.end() ? nullptr : it->second;
}

namespace {
// Fits a call's argument to what the operation takes; numbers convert between int and float.
bool FitArg(ArgKind want, const Arg& in, Arg& out) {
  const ArgKind have = KindOf(in);
  // Tested first, so an operation taking nothing accepts an argument of whatever kind and drops
  // it.
  if (want == ArgKind::None) {
    out = std::monostate{};
    return true;
  }
  if (want == have) {
    out = in;
    return true;
  }
  if (want == ArgKind::Float && have == ArgKind::Int) {
    out = static_cast<float>(std::get<int>(in));
    return true;
  }
  // The cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2.
  if (want == ArgKind::Int && have == ArgKind::Float) {
    out = static_cast<int>(std::get<float>(in));
    return true;
  }
  if (have == ArgKind::None) {  // an event with no argument calls with the kind's zero value
    if (want == ArgKind::Int) out = 0;
    else if (want == ArgKind::Float) out = 0.0f;
    else if (want == ArgKind::String) out = std::string();
    else out = Ref<SceneObject>();
    return true;
  }
  // What is left is a mismatch between kinds: a string "5" is not parsed for an int operation.
  return false;
}
}  // namespace

// FitArg decides by kind alone, so one zero value can stand for each kind.
bool ArgFits(ArgKind want, ArgKind have) {
  Arg probe;
  switch (have) {
    case ArgKind::None: break;
    case ArgKind::Int: probe = 0; break;
    case ArgKind::Float: probe = 0.0f; break;
    case ArgKind::String: probe = std::string(); break;
    case ArgKind::Object: probe = Ref<SceneObject>(); break;
  }
  Arg out;
  return FitArg(want, probe, out);
}

bool HasOp(const Component& target, std::string_view op) {
  return target.type() && target.type()->FindOp(op) != nullptr;
}

bool CallOp(Component& target, std::string_view op, const Arg& arg) {
  const TypeInfo* type = target.type();
  const OpInfo* info = type ? type->FindOp(op) : nullptr;
  if (!info) {
    LogError("no operation '" + std::string(op) + "' on " + (type ? type->name : std::string("component")) + " of '" +
             target.name() + "'");
    return false;
  }
  Arg fitted;
  if (!FitArg(info->arg, arg, fitted)) {
    LogError("operation '" + std::string(op) + "' of " + type->name + " takes " + ArgKindName(info->arg) + ", got " +
             ArgKindName(KindOf(arg)));
    return false;
  }
  RecordCall(target, op, fitted);
  // The operation casts the void* straight back to the registered class, so the pointer must come
  // from that type's own cast and not from &target directly.
  info->call(type->cast(&target), fitted);
  return true;
}

namespace detail {
bool IsSceneObject(Object* o) { return dynamic_cast<SceneObject*>(o) != nullptr; }

// The target itself wins; otherwise the components of its object are tried in order, so a
// component can stand in for a sibling of the wanted class.
Object* ResolveComponent(Object* target, bool (*match)(Object*)) {
  if (match(target)) return target;
  SceneObject* obj = dynamic_cast<SceneObject*>(target);
  if (!obj)
    if (auto* c = dynamic_cast<Component*>(target)) obj = &c->gameObject();
  if (!obj) return nullptr;
  for (const auto& c : obj->components())
    if (match(c.get())) return c.get();
  return nullptr;
}

FieldType MakeSceneObjectRefType() {
  FieldType t = Simple<Ref<SceneObject>>(FieldKind::Ref, "Ref<SceneObject>");
  t.refKind = RefKind::Object;
  t.refType = typeid(SceneObject);
  t.refGet = [](const void* p) -> Object* { return static_cast<const Ref<SceneObject>*>(p)->get(); };
  // A null target clears the reference and a component stands for its object. Anything else is
  // refused with the field left as it was.
  t.refSet = [](void* p, Object* target) {
    SceneObject* obj = target ? dynamic_cast<SceneObject*>(target) : nullptr;
    if (target && !obj)
      if (auto* c = dynamic_cast<Component*>(target)) obj = &c->gameObject();
    if (target && !obj) return false;
    static_cast<Ref<SceneObject>*>(p)->Reset(obj);
    return true;
  };
  return t;
}
}  // namespace detail

}  // namespace engine
