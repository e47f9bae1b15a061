/*
 * Turns parsed JSON into the memory of described fields, writing through untyped pointers that the
 * field descriptors say how to interpret. ReadFields matches an object's members to fields by name
 * and hands each value to Read, which picks a reader by kind; lists and nested structs come back
 * through the same two. Failed reads add a message with the value's JSON pointer and return false,
 * while siblings are still read, so one pass reports several errors. References to scene objects
 * are only queued in the ids hook: the caller resolves them later, and the fields must not move
 * until then.
 */
#include "engine/data/FieldReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

namespace engine::data {
namespace {

const char* const kRefExpected = R"(expected "#id", {"template": "Name"} or null)";
const char* const kAssetExpected = R"(expected {"asset": "file/key"} or null)";

// Gives -1 for a character that is not a hex digit, which ParseHexColor tests for.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(const std::string& s, Color& out) {
  // The length is tested first, so s[0] is not read from an empty string.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Digit pairs sit at i + 1 and i + 2, just after the '#'. "#FF8000" gives 1, 128/255 (about
  // 0.502) and 0, and alpha keeps its initial 1.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// The single member `key` of an object like {"asset": ...}; null when `value` is not one.
const Json* SoleMember(const Json& value, const char* key) {
  // The size test refuses extra members, so {"asset": "a/b", "x": 1} gives null. The result points
  // into `value` and lives no longer than it.
  if (!value.is_object() || value.size() != 1 || !value.contains(key)) return nullptr;
  return &value.at(key);
}

// Whole numbers print without a point or exponent, so 99.0 becomes "99"; the 1e15 bound keeps the
// cast inside long long. Others, infinity and NaN included, go through the stream with its six
// significant digits.
std::string Number(double d) {
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream out;
  out << d;
  return out.str();
}

}  // namespace

std::string RangeText(const FieldInfo& field) {
  const char* what = field.type->kind == FieldKind::Int ? "an integer" : "a number";
  return std::string(what) + " in [" + Number(field.min) + ", " + Number(field.max) + "]";
}

// `shown` is written only for ranged int and float fields, whether or not the value fits; in the
// other cases it keeps what the caller put there.
bool HoldsInRange(const FieldInfo& field, void* owner, std::string& shown) {
  if (!field.ranged) return true;
  double v = 0;
  if (field.type->kind == FieldKind::Int) v = *static_cast<const int*>(field.access(owner));
  else if (field.type->kind == FieldKind::Float) v = *static_cast<const float*>(field.access(owner));
  else return true;
  shown = Number(v);
  return v >= field.min && v <= field.max;  // NaN is outside
}

// The result is false by design, so a reader can report and return in one expression.
bool FieldReader::Fail(const std::string& pointer, const std::string& expected, const Json& got) const {
  diag_.Add(pointer, expected + ", got " + Describe(got));
  return false;
}

std::string FieldReader::ClassName(std::type_index cpp) const {
  const TypeInfo* t = types_.Find(cpp);
  return t ? t->name : std::string("component of the field's type");
}

// Goes through double, which holds every int exactly. A huge 64-bit value may round, but stays far
// outside the int range and is still refused.
bool FieldReader::ReadInt(const Json& value, int& out, const std::string& pointer) const {
  double d = 0;
  // Unsigned values are read as uint64_t because a number above the int64_t maximum would
  // otherwise turn negative: 18446744073709551615 would read as -1 and pass the range check.
  if (value.is_number_integer() || value.is_number_unsigned()) {
    d = value.is_number_unsigned() ? static_cast<double>(value.get<uint64_t>())
                                   : static_cast<double>(value.get<int64_t>());
  } else if (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>()) {
    d = value.get<double>();  // 2.0 is an integer written as a float
  } else {
    return Fail(pointer, "expected an integer", value);
  }
  // Must come before the cast, since converting an out-of-range double to int is undefined.
  if (d < INT_MIN || d > INT_MAX) return Fail(pointer, "expected an integer in [-2147483648, 2147483647]", value);
  out = static_cast<int>(d);
  return true;
}

bool FieldReader::ReadFloat(const Json& value, float& out, const std::string& pointer, float lo, float hi) const {
  if (!value.is_number()) return Fail(pointer, "expected a number", value);
  const double d = value.get<double>();
  // Compared as double before narrowing, so 1e39 is refused instead of being converted to a float
  // that cannot hold it.
  if (d < lo || d > hi) {
    const bool unit = lo == 0 && hi == 1;
    return Fail(pointer, unit ? "expected a number in [0, 1]" : "expected a number within float range", value);
  }
  out = static_cast<float>(d);
  return true;
}

// Writes `n` consecutive floats from `out`; callers pass the address of a vector's x and rely on
// its components lying next to each other.
bool FieldReader::ReadNumbers(const Json& value, float* out, size_t n, const std::string& pointer,
                              const std::string& expected) const {
  if (!value.is_array() || value.size() != n) return Fail(pointer, expected, value);
  bool ok = true;
  // ReadFloat stands left of && so it runs even after a failure. [1, "a", 3] stores the first and
  // third numbers, reports the second and returns false.
  for (size_t i = 0; i < n; ++i) ok = ReadFloat(value[i], out[i], pointer + Token(i), -FLT_MAX, FLT_MAX) && ok;
  return ok;
}

// An array is collected in a temporary first, so a bad channel leaves `out` as it was. With three
// channels alpha stays 1.
bool FieldReader::ReadColor(const Json& value, Color& out, const std::string& pointer) const {
  const char* expected = R"(expected a colour [r, g, b], [r, g, b, a] or "#RRGGBB[AA]")";
  if (value.is_string()) return ParseHexColor(value.get<std::string>(), out) || Fail(pointer, expected, value);
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) return Fail(pointer, expected, value);
  float c[4] = {1, 1, 1, 1};
  bool ok = true;
  for (size_t i = 0; i < value.size(); ++i) ok = ReadFloat(value[i], c[i], pointer + Token(i), 0, 1) && ok;
  if (ok) out = {c[0], c[1], c[2], c[3]};
  return ok;
}

// Collects the names it passes on the way, so when no entry matches, the message can list them
// all. A value that is not a string takes the same path.
bool FieldReader::ReadEnum(const FieldType& type, void* field, const Json& value, const std::string& pointer) const {
  std::string names;
  for (const auto& e : type.enumEntries) {
    if (value.is_string() && value.get_ref<const std::string&>() == e.name) {
      type.setInt(field, e.value);
      return true;
    }
    names += (names.empty() ? "" : ", ") + Quote(e.name);
  }
  return Fail(pointer, "expected one of " + names, value);
}

bool FieldReader::ReadList(const FieldType& type, void* field, const Json& value, const std::string& pointer) const {
  if (!value.is_array()) return Fail(pointer, "expected an array", value);
  // Sized once: pending "#id"s keep pointers to the elements.
  type.resize(field, 0);
  type.resize(field, value.size());
  bool ok = true;
  // A bad element is reported at its own index and the rest are still read; the list keeps its
  // full length even when the result is false.
  for (size_t i = 0; i < value.size(); ++i)
    ok = Read(*type.element, type.at(field, i), value[i], pointer + Token(i)) && ok;
  return ok;
}

// Null clears the reference, and assets and templates are loaded at once, but a "#id" is only
// queued because its object may not exist yet. True for an "#id" therefore means well formed, not
// found.
bool FieldReader::ReadRef(const FieldType& type, void* field, const Json& value, const std::string& pointer) const {
  if (value.is_null()) return type.refSet(field, nullptr);
  if (type.refKind == RefKind::Asset) {
    const Json* name = SoleMember(value, "asset");
    if (!name) return Fail(pointer, kAssetExpected, value);
    const TypeInfo* assetType = types_.Find(type.refType);
    if (!assetType || !assetType->isAsset) {
      // Added without Fail because the field's description is at fault here, not the JSON value.
      diag_.Add(pointer, "the field's asset class is not registered");
      return false;
    }
    Object* asset = hooks_.loadAsset(*assetType, *name, pointer + "/asset");
    return asset && type.refSet(field, asset);
  }
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    // A lone "#" is refused because it names nothing; "#door" queues the id "door".
    if (s.size() < 2 || s[0] != '#') return Fail(pointer, kRefExpected, value);
    if (!hooks_.ids) return Fail(pointer, "expected null (asset files cannot refer to scene objects)", value);
    // The entry keeps the addresses of the descriptor and the field, so both must stay in place
    // until the id is resolved.
    hooks_.ids->push_back({&type, field, s.substr(1), pointer});
    return true;
  }
  const Json* name = SoleMember(value, "template");
  if (!name) return Fail(pointer, kRefExpected, value);
  if (!hooks_.loadTemplate) return Fail(pointer, "expected null (asset files cannot refer to templates)", value);
  SceneObject* proto = hooks_.loadTemplate(*name, pointer + "/template");
  // The hook has already reported the reason, so a second message would only repeat it.
  if (!proto) return false;
  if (type.refSet(field, proto)) return true;
  diag_.Add(pointer, "expected a template with a " + ClassName(type.refType) + " on its root, template " +
                         Describe(*name) + " has none");
  return false;
}

// The JSON form picks the type the argument holds: 2 becomes an int and 2.0 a float, though
// ReadInt would take both as integers. An integer too large for int is an error and does not fall
// back to float.
bool FieldReader::ReadArg(const FieldType& type, void* field, const Json& value, const std::string& pointer) const {
  Arg& arg = *static_cast<Arg*>(field);
  if (value.is_null()) {
    arg = std::monostate{};
    return true;
  }
  if (value.is_number_integer() || value.is_number_unsigned()) {
    int i = 0;
    if (!ReadInt(value, i, pointer)) return false;
    arg = i;
    return true;
  }
  if (value.is_number_float()) {
    float f = 0;
    if (!ReadFloat(value, f, pointer, -FLT_MAX, FLT_MAX)) return false;
    arg = f;
    return true;
  }
  // A bare "#door" stays plain text here; an object reference has to be written {"object":
  // "#door"}.
  if (value.is_string()) {
    arg = value.get<std::string>();
    return true;
  }
  const char* expected = R"(expected a number, a string, {"object": "#id"} or null)";
  const Json* target = SoleMember(value, "object");
  // The order matters: the pointer, the type and the length are each tested before the access that
  // depends on them.
  if (!target || !target->is_string() || target->get_ref<const std::string&>().size() < 2 ||
      target->get_ref<const std::string&>()[0] != '#')
    return Fail(pointer, expected, value);
  if (!hooks_.ids) return Fail(pointer, "expected no object (asset files cannot refer to scene objects)", value);
  hooks_.ids->push_back({&type, field, target->get<std::string>().substr(1), pointer + "/object"});
  return true;
}

// `type` must describe what really lies at `field`, because the kind alone decides which type the
// pointer is cast to.
bool FieldReader::Read(const FieldType& type, void* field, const Json& value, const std::string& pointer) const {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!value.is_boolean()) return Fail(pointer, "expected true or false", value);
      *static_cast<bool*>(field) = value.get<bool>();
      return true;
    case FieldKind::Int: return ReadInt(value, *static_cast<int*>(field), pointer);
    case FieldKind::Float: return ReadFloat(value, *static_cast<float*>(field), pointer, -FLT_MAX, FLT_MAX);
    case FieldKind::String:
      if (!value.is_string()) return Fail(pointer, "expected a string", value);
      *static_cast<std::string*>(field) = value.get<std::string>();
      return true;
    case FieldKind::Vec2:
      return ReadNumbers(value, &static_cast<Vec2*>(field)->x, 2, pointer, "expected an array of 2 numbers");
    case FieldKind::Vec3:
      return ReadNumbers(value, &static_cast<Vec3*>(field)->x, 3, pointer, "expected an array of 3 numbers");
    case FieldKind::Vec4:
      return ReadNumbers(value, &static_cast<Vec4*>(field)->x, 4, pointer, "expected an array of 4 numbers");
    case FieldKind::Quat: {
      // Angles go into a temporary, so a bad array leaves the rotation unchanged.
      Vec3 degrees{};
      if (!ReadNumbers(value, &degrees.x, 3, pointer, "expected Euler angles [x, y, z] in degrees")) return false;
      *static_cast<Quat*>(field) = Euler(degrees);
      return true;
    }
    case FieldKind::Color: return ReadColor(value, *static_cast<Color*>(field), pointer);
    case FieldKind::Enum: return ReadEnum(type, field, value, pointer);
    case FieldKind::List: return ReadList(type, field, value, pointer);
    case FieldKind::Struct: return ReadFields(type.structInfo->fields, "this record", field, value, pointer);
    case FieldKind::Ref: return ReadRef(type, field, value, pointer);
    case FieldKind::Arg: return ReadArg(type, field, value, pointer);
  }
  return Fail(pointer, "expected a value of a known kind", value);
}

// Walks the members of the JSON object rather than the described fields, so a field that is not
// mentioned keeps its value and no error is raised for it.
bool FieldReader::ReadFields(const std::vector<FieldInfo>& fields, std::string_view ownerName, void* owner,
                             const Json& object, const std::string& pointer,
                             std::initializer_list<std::string_view> reserved) const {
  if (!object.is_object()) return Fail(pointer, "expected an object", object);
  bool ok = true;
  for (const auto& [key, value] : object.items()) {
    bool skip = false;
    // Reserved names are skipped before the lookup, so they are neither stored nor reported as
    // unknown.
    for (auto r : reserved) skip = skip || key == r;
    if (skip) continue;
    const FieldInfo* field = nullptr;
    for (const auto& f : fields)
      if (f.name == key) field = &f;
    if (!field) {
      std::string names;
      for (const auto& f : fields) names += (names.empty() ? "" : ", ") + f.name;
      diag_.Add(pointer + Token(key), "unknown field of " + std::string(ownerName) +
                                          (names.empty() ? " (it has none)" : " (expected one of: " + names + ")"));
      ok = false;
      continue;
    }
    // Tested before reading, so an out-of-range number never reaches the field: 100 for an integer
    // in [1, 99] is reported and skipped. Values that are not numbers go on to Read, which reports
    // the wrong type.
    if (field->ranged && value.is_number()) {
      const double d = value.get<double>();
      if (!(d >= field->min && d <= field->max)) {
        ok = Fail(pointer + Token(key), "expected " + RangeText(*field), value);
        continue;
      }
    }
    ok = Read(*field->type, field->access(owner), value, pointer + Token(key)) && ok;
  }
  return ok;
}

}  // namespace engine::data
