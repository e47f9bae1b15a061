#pragma once

namespace engine {

class Behaviour;

template <class C>
TypeInfo& TypeRegistry::Register(std::string name) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(name);
  info->cpp = typeid(C);
  info->isBehaviour = std::is_base_of_v<Behaviour, C>;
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
