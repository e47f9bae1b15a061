#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class SceneObject;
class Asset;
struct FieldType;
struct StructInfo;

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, Enum, List, Struct, Ref, Arg };

struct EnumEntry {
  const char* name;
  int value;
};

enum class RefKind { Object, Component, Asset };

// Runtime description of a field's C++ type; loaders, copies and the schema walk it.
struct FieldType {
  FieldKind kind;
  std::string name;  // "float", "list<Ref<Rigidbody>>", ...
  void (*copy)(void* dst, const void* src) = nullptr;
  // Enum
  std::span<const EnumEntry> enumEntries;
  int (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int) = nullptr;
  // List
  const FieldType* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Struct
  const StructInfo* structInfo = nullptr;
  // Ref
  RefKind refKind = RefKind::Object;
  std::type_index refType = typeid(void);
  Object* (*refGet)(const void*) = nullptr;
  // Points the reference at `target` (resolving an object to its first matching component);
  // false when the target is not of the referenced kind.
  bool (*refSet)(void* field, Object* target) = nullptr;
};

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  std::function<void*(void*)> access;  // owner (as its registered class) -> field
  // Int and float fields only: content outside [min, max] is refused, since counts size
  // things and times must end.
  bool ranged = false;
  double min = 0;
  double max = 0;
  // References (and lists of them) a placed object cannot do without: set, non-empty, no nulls.
  bool required = false;
  // For designers: what the field does and its unit, shown by the schema and editors.
  std::string doc;
  // JSON texts of typical values, offered by editors.
  std::vector<std::string> examples;
};

struct StructInfo {
  std::string name;
  std::vector<FieldInfo> fields;
};

struct OpInfo {
  std::string name;
  ArgKind arg;
  std::function<void(void* self, const Arg&)> call;
  bool argIsState = false;  // the string argument names an animation state of the receiver
};

// Animation states a behaviour will ask for, so the content check can find them on the
// controllers that will play them: each on the animators of `on` and below it (the
// behaviour's own object when null).
struct PlayedStates {
  struct Entry {
    std::string state;
    const SceneObject* on;
  };
  std::vector<Entry> entries;
  void Add(std::string_view state, const SceneObject* on = nullptr) { entries.push_back({std::string(state), on}); }
};
using PlaysFn = std::function<void(const void* self, PlayedStates& out)>;

// The per-frame callbacks a behaviour class overrides; the frame calls only those.
enum FrameCallback : uint8_t {
  kFixedUpdateCallback = 1,
  kUpdateCallback = 2,
  kLateUpdateCallback = 4,
  kEveryFrameCallback = 7
};

struct TypeInfo {
  std::string name;
  std::type_index cpp = typeid(void);
  bool isAsset = false;
  bool isBehaviour = false;
  uint8_t frameCallbacks = kEveryFrameCallback;  // behaviours: FrameCallback bits
  std::string assetFolder;                       // assets: folder under content/
  std::string displayLabel;                      // assets: how authoring tools title the kind
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<PlaysFn> plays;  // behaviours: the states they request, given their field values
  std::function<std::unique_ptr<Object>()> create;
  void* (*cast)(Object*) = nullptr;  // to the registered class, as void*

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
};

template <class T>
const FieldType* FieldTypeOf();

// Builder handed to a class's static Describe function.
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(std::vector<FieldInfo>& fields, std::vector<OpInfo>* ops, std::vector<PlaysFn>* plays = nullptr)
      : fields_(fields), ops_(ops), plays_(plays) {}

  template <class F, class B>
  TypeBuilder& Field(std::string name, F B::*member) {
    static_assert(std::is_base_of_v<B, C>);
    FieldInfo& f = fields_.emplace_back();
    f.name = std::move(name);
    f.type = FieldTypeOf<F>();
    f.access = [member](void* owner) -> void* { return &(static_cast<C*>(owner)->*member); };
    return *this;
  }
  // Bounds the field just described to [lo, hi]: content outside is an error, and so is a
  // scene object or asset left at a default outside it.
  TypeBuilder& Range(double lo, double hi) {
    FieldInfo& f = fields_.back();
    f.ranged = true;
    f.min = lo;
    f.max = hi;
    return *this;
  }
  // What the field just described does, for designers: its meaning and unit, in a phrase.
  TypeBuilder& Doc(std::string text) {
    fields_.back().doc = std::move(text);
    return *this;
  }
  // A typical value of the field just described, as JSON text (`"#hero"`, `[0, 1, 0]`).
  TypeBuilder& Example(std::string json) {
    fields_.back().examples.push_back(std::move(json));
    return *this;
  }
  // The reference (or list of references) just described must be set on every placed object.
  TypeBuilder& Required() {
    fields_.back().required = true;
    return *this;
  }
  // The operation just described takes the name of a state of its object's animators.
  TypeBuilder& ArgIsState() {
    if (ops_ && !ops_->empty()) ops_->back().argIsState = true;
    return *this;
  }
  // States this behaviour plays on the animators of its object (and below it), whatever its fields.
  TypeBuilder& Plays(std::initializer_list<std::string_view> states) {
    std::vector<std::string> names(states.begin(), states.end());
    return Plays([names](const C&, PlayedStates& out) {
      for (const auto& n : names) out.Add(n);
    });
  }
  // States that depend on the behaviour's fields (its default state, a body it switches to, ...).
  TypeBuilder& Plays(std::function<void(const C&, PlayedStates&)> fn) {
    if (plays_) plays_->push_back([fn](const void* self, PlayedStates& out) { fn(*static_cast<const C*>(self), out); });
    return *this;
  }
  template <class B>
  TypeBuilder& Op(std::string name, void (B::*fn)()) {
    return AddOp(std::move(name), ArgKind::None, [fn](C& c, const Arg&) { (c.*fn)(); });
  }
  template <class B>
  TypeBuilder& Op(std::string name, void (B::*fn)(int)) {
    return AddOp(std::move(name), ArgKind::Int, [fn](C& c, const Arg& a) { (c.*fn)(std::get<int>(a)); });
  }
  template <class B>
  TypeBuilder& Op(std::string name, void (B::*fn)(float)) {
    return AddOp(std::move(name), ArgKind::Float, [fn](C& c, const Arg& a) { (c.*fn)(std::get<float>(a)); });
  }
  template <class B>
  TypeBuilder& Op(std::string name, void (B::*fn)(const std::string&)) {
    return AddOp(std::move(name), ArgKind::String, [fn](C& c, const Arg& a) { (c.*fn)(std::get<std::string>(a)); });
  }
  template <class B>
  TypeBuilder& Op(std::string name, void (B::*fn)(std::string)) {
    return AddOp(std::move(name), ArgKind::String, [fn](C& c, const Arg& a) { (c.*fn)(std::get<std::string>(a)); });
  }
  template <class B>
  TypeBuilder& Op(std::string name, void (B::*fn)(Ref<SceneObject>)) {
    return AddOp(std::move(name), ArgKind::Object,
                 [fn](C& c, const Arg& a) { (c.*fn)(std::get<Ref<SceneObject>>(a)); });
  }

 private:
  TypeBuilder& AddOp(std::string name, ArgKind kind, std::function<void(C&, const Arg&)> f) {
    if (ops_) ops_->push_back({std::move(name), kind, [f](void* self, const Arg& a) { f(*static_cast<C*>(self), a); }});
    return *this;
  }
  std::vector<FieldInfo>& fields_;
  std::vector<OpInfo>* ops_;
  std::vector<PlaysFn>* plays_;
};

// Every component and asset class the content may name, with its fields and operations.
class TypeRegistry {
 public:
  template <class C>
  TypeInfo& Register(std::string name);
  template <class A>
  TypeInfo& RegisterAsset(std::string name, std::string folder, std::string displayLabel = {});

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index cpp) const;
  template <class C>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(C)));
  }
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
  // Tags objects may carry; the content check and the schema refuse others once any is known.
  void AddTag(std::string tag) {
    for (const auto& t : tags_)
      if (t == tag) return;
    tags_.push_back(std::move(tag));
  }
  const std::vector<std::string>& tags() const { return tags_; }

 private:
  TypeInfo& Add(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::vector<std::string> tags_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byCpp_;
};

// Calls operation `op` on one component; false (and an error in the log) when its class has
// no such operation or the argument does not fit.
bool CallOp(Component& target, std::string_view op, const Arg& arg = {});
// Whether the component's class has the operation.
bool HasOp(const Component& target, std::string_view op);
// Whether a call with an argument of kind `have` reaches an operation taking `want` (numbers
// convert, a missing argument is the kind's zero, an operation taking nothing ignores it).
bool ArgFits(ArgKind want, ArgKind have);

}  // namespace engine

#include "engine/core/FieldTypes.inl"
#include "engine/core/TypeRegistry.inl"
