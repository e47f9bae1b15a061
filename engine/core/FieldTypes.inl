// Field type descriptors for every C++ type a described field may have.
#pragma once
#include <concepts>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {

namespace detail {
template <class T>
void CopyValue(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
// The first component on `target`'s object (or `target` itself) that `match` accepts.
Object* ResolveComponent(Object* target, bool (*match)(Object*));
bool IsSceneObject(Object* o);
FieldType MakeSceneObjectRefType();

template <class T>
FieldType Simple(FieldKind kind, const char* name) {
  FieldType t{};
  t.kind = kind;
  t.name = name;
  t.copy = &CopyValue<T>;
  return t;
}
}  // namespace detail

template <class T>
struct FieldTraits;

// clang-format 14 takes the & of a requires parameter for a binary operator.
// clang-format off
template <class S>
concept DescribedStruct = !std::is_base_of_v<Object, S> && requires(TypeBuilder<S>& b) { S::Describe(b); };
// clang-format on

template <>
struct FieldTraits<bool> {
  static FieldType Make() { return detail::Simple<bool>(FieldKind::Bool, "bool"); }
};
template <>
struct FieldTraits<int> {
  static FieldType Make() { return detail::Simple<int>(FieldKind::Int, "int"); }
};
template <>
struct FieldTraits<float> {
  static FieldType Make() { return detail::Simple<float>(FieldKind::Float, "float"); }
};
template <>
struct FieldTraits<std::string> {
  static FieldType Make() { return detail::Simple<std::string>(FieldKind::String, "string"); }
};
template <>
struct FieldTraits<Vec2> {
  static FieldType Make() { return detail::Simple<Vec2>(FieldKind::Vec2, "vec2"); }
};
template <>
struct FieldTraits<Vec3> {
  static FieldType Make() { return detail::Simple<Vec3>(FieldKind::Vec3, "vec3"); }
};
template <>
struct FieldTraits<Vec4> {
  static FieldType Make() { return detail::Simple<Vec4>(FieldKind::Vec4, "vec4"); }
};
template <>
struct FieldTraits<Quat> {
  static FieldType Make() { return detail::Simple<Quat>(FieldKind::Quat, "rotation"); }
};
template <>
struct FieldTraits<Color> {
  static FieldType Make() { return detail::Simple<Color>(FieldKind::Color, "color"); }
};
template <>
struct FieldTraits<Arg> {
  static FieldType Make() { return detail::Simple<Arg>(FieldKind::Arg, "argument"); }
};

// Enums name their values through an ADL function `EnumEntries(E)` returning a span of entries.
template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
  static FieldType Make() {
    FieldType t = detail::Simple<E>(FieldKind::Enum, "enum");
    t.enumEntries = EnumEntries(E{});
    t.getInt = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
    t.setInt = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
    return t;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static FieldType Make() {
    FieldType t = detail::Simple<std::vector<E>>(FieldKind::List, "list");
    t.element = FieldTypeOf<E>();
    t.name = "list<" + t.element->name + ">";
    t.size = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
    t.resize = [](void* p, size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
    t.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
    return t;
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static FieldType Make() {
    FieldType t = detail::Simple<Ref<T>>(FieldKind::Ref, "ref");
    t.refType = typeid(T);
    t.refGet = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->get(); };
    if constexpr (std::is_same_v<T, SceneObject>) {
      return detail::MakeSceneObjectRefType();
    } else if constexpr (std::is_base_of_v<Asset, T>) {
      t.refKind = RefKind::Asset;
      t.name = "Asset";
      t.refSet = [](void* p, Object* target) {
        T* a = target ? dynamic_cast<T*>(target) : nullptr;
        if (target && !a) return false;
        static_cast<Ref<T>*>(p)->Reset(a);
        return true;
      };
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Ref fields point at objects, components or assets");
      t.refKind = RefKind::Component;
      t.name = "Ref<Component>";
      t.refSet = [](void* p, Object* target) {
        if (!target) {
          static_cast<Ref<T>*>(p)->Reset();
          return true;
        }
        Object* hit = detail::ResolveComponent(target, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (!hit) return false;
        static_cast<Ref<T>*>(p)->Reset(dynamic_cast<T*>(hit));
        return true;
      };
    }
    return t;
  }
};

template <DescribedStruct S>
struct FieldTraits<S> {
  static FieldType Make() {
    static StructInfo info = [] {
      StructInfo s;
      s.name = "struct";
      TypeBuilder<S> b(s.fields, nullptr);
      S::Describe(b);
      return s;
    }();
    FieldType t = detail::Simple<S>(FieldKind::Struct, "struct");
    t.structInfo = &info;
    return t;
  }
};

template <class T>
const FieldType* FieldTypeOf() {
  static const FieldType type = FieldTraits<T>::Make();
  return &type;
}

}  // namespace engine
