#pragma once

namespace engine {

class Behaviour;

template <class C>
TypeInfo& TypeRegistry::Register(std::string name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->cpp = typeid(C);
  info->isBehaviour = std::is_base_of_v<Behaviour, C>;
  if constexpr (std::is_base_of_v<Behaviour, C>) {
    // An override has the type of a member of its own class; an inherited no-op is Behaviour's.
    using Plain = void (Behaviour::*)();
    info->frameCallbacks =
        static_cast<uint8_t>((std::is_same_v<decltype(&C::FixedUpdate), Plain> ? 0 : kFixedUpdateCallback) |
                             (std::is_same_v<decltype(&C::Update), Plain> ? 0 : kUpdateCallback) |
                             (std::is_same_v<decltype(&C::LateUpdate), Plain> ? 0 : kLateUpdateCallback));
  }
  info->create = [] { return std::unique_ptr<Object>(new C()); };
  info->cast = [](Object* o) -> void* { return static_cast<C*>(static_cast<Component*>(o)); };
  TypeBuilder<C> b(info->fields, &info->ops, &info->plays);
  C::Describe(b);
  return Add(std::move(info));
}

template <class A>
TypeInfo& TypeRegistry::RegisterAsset(std::string name, std::string folder, std::string displayLabel) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->cpp = typeid(A);
  info->isAsset = true;
  info->assetFolder = std::move(folder);
  info->displayLabel = std::move(displayLabel);
  info->create = [] { return std::unique_ptr<Object>(new A()); };
  info->cast = [](Object* o) -> void* { return static_cast<A*>(static_cast<Asset*>(o)); };
  TypeBuilder<A> b(info->fields, nullptr);
  A::Describe(b);
  return Add(std::move(info));
}

}  // namespace engine
