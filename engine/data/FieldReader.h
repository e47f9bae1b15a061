// Private to engine/data: reads JSON values into described fields.
#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/SceneSources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/JsonSupport.h"

namespace engine::data {

// A "#id" met while reading; resolved once every object of the file exists.
struct PendingRef {
  const FieldType* type;  // a Ref or an Arg field
  void* field;
  std::string id;
  std::string pointer;
};

// What values may refer to outside themselves; an empty hook refuses that kind of reference.
struct RefHooks {
  std::vector<PendingRef>* ids = nullptr;
  // Prototype root of a loadable template; null once it has reported why not.
  std::function<SceneObject*(const Json& name, const std::string& pointer)> loadTemplate;
  // A data asset of `type`; null once it has reported why not.
  std::function<Object*(const TypeInfo& type, const Json& name, const std::string& pointer)> loadAsset;
  // Where the prototypes' parts came from, for the sources of their copies.
  const SceneSources* templateSources = nullptr;
};

// "an integer in [1, 99]" or "a number in [0.5, 30]": the range a ranged field accepts.
std::string RangeText(const FieldInfo& field);
// Whether the value `owner` holds in ranged int or float `field` is inside its range (true
// for every other field); `shown` gets the value as text.
bool HoldsInRange(const FieldInfo& field, void* owner, std::string& shown);

// Fits JSON values to field type descriptors, reporting every mismatch with its pointer.
class FieldReader {
 public:
  FieldReader(const TypeRegistry& types, Diag diag, RefHooks hooks)
      : types_(types), diag_(std::move(diag)), hooks_(std::move(hooks)) {}

  // Reads one value into `field`; false (errors reported) when it does not fit.
  bool Read(const FieldType& type, void* field, const Json& value, const std::string& pointer) const;
  // Reads every member of `object` except the `reserved` names as one of `fields` of `owner`.
  bool ReadFields(const std::vector<FieldInfo>& fields, std::string_view ownerName, void* owner, const Json& object,
                  const std::string& pointer, std::initializer_list<std::string_view> reserved = {}) const;
  // Registered name of a referenced class, for messages.
  std::string ClassName(std::type_index cpp) const;
  const Diag& diag() const { return diag_; }
  const RefHooks& hooks() const { return hooks_; }

 private:
  bool Fail(const std::string& pointer, const std::string& expected, const Json& got) const;
  bool ReadInt(const Json& value, int& out, const std::string& pointer) const;
  bool ReadFloat(const Json& value, float& out, const std::string& pointer, float lo, float hi) const;
  bool ReadNumbers(const Json& value, float* out, size_t n, const std::string& pointer,
                   const std::string& expected) const;
  bool ReadColor(const Json& value, Color& out, const std::string& pointer) const;
  bool ReadEnum(const FieldType& type, void* field, const Json& value, const std::string& pointer) const;
  bool ReadList(const FieldType& type, void* field, const Json& value, const std::string& pointer) const;
  bool ReadRef(const FieldType& type, void* field, const Json& value, const std::string& pointer) const;
  bool ReadArg(const FieldType& type, void* field, const Json& value, const std::string& pointer) const;

  const TypeRegistry& types_;
  Diag diag_;
  RefHooks hooks_;
};

}  // namespace engine::data
