// The content schema: what authoring tools may write, generated from the type registry.
#include "engine/data/Content.h"
#include "engine/data/JsonSupport.h"

namespace engine {
namespace {

using data::Json;

const char* ArgName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
    case ArgKind::Object: return "object";
  }
  // Reached only by a value outside the enumerators. With no default in the switch, a compiler can
  // warn when a new ArgKind is not handled.
  return "none";
}

// Declared ahead because the two functions call each other: a struct type lists its fields, and
// each field describes its type.
Json DescribeFields(const TypeRegistry& types, const std::vector<FieldInfo>& fields);

Json DescribeType(const TypeRegistry& types, const FieldType& t) {
  Json out = Json::object();
  switch (t.kind) {
    case FieldKind::Enum: {
      out["type"] = "enum";
      Json values = Json::array();
      for (const auto& e : t.enumEntries) values.push_back(e.name);
      out["values"] = values;
      break;
    }
    case FieldKind::List:
      out["type"] = "list";
      // Nested types nest in the output: a list of structs has an "element" of type "struct" with
      // its own "fields".
      out["element"] = DescribeType(types, *t.element);
      break;
    case FieldKind::Struct:
      out["type"] = "struct";
      out["fields"] = DescribeFields(types, t.structInfo->fields);
      break;
    case FieldKind::Ref: {
      static const char* const kinds[] = {"object", "component", "asset"};
      out["type"] = "ref";
      // Indexed by the enumerator's number, so these words must stay in the order of RefKind.
      out["ref"] = kinds[static_cast<int>(t.refKind)];
      if (t.refKind != RefKind::Object) {
        const TypeInfo* target = types.Find(t.refType);
        // A class missing from the registry gives "?" instead of failing the whole schema.
        out["class"] = target ? target->name : "?";
      }
      break;
    }
    default: out["type"] = t.name;
  }
  return out;
}

Json DescribeFields(const TypeRegistry& types, const std::vector<FieldInfo>& fields) {
  Json list = Json::array();
  for (const auto& f : fields) {
    Json entry = {{"name", f.name}};
    // Merges the type's keys into the entry itself, so a ranged field reads name, type, min, max
    // in one flat object.
    entry.update(DescribeType(types, *f.type));
    if (f.ranged) {
      entry["min"] = f.min;
      entry["max"] = f.max;
    }
    if (!f.doc.empty()) entry["doc"] = f.doc;
    list.push_back(entry);
  }
  return list;
}

}  // namespace

std::string Schema(const TypeRegistry& types) {
  Json out = Json::object();
  Json list = Json::array();
  for (const auto& t : types.all()) {
    // Being an asset is tested first and decides the kind; "component" is what remains.
    Json entry = {{"name", t->name}, {"kind", t->isAsset ? "asset" : t->isBehaviour ? "behaviour" : "component"}};
    if (t->isAsset) {
      entry["folder"] = t->assetFolder;
      entry["label"] = t->displayLabel.empty() ? t->name : t->displayLabel;
    }
    entry["fields"] = DescribeFields(types, t->fields);
    Json ops = Json::array();
    // The inner braces, pairs that each start with a string, become one object per operation, such
    // as {"name": "Open", "arg": "none"}.
    for (const auto& op : t->ops) ops.push_back({{"name", op.name}, {"arg", ArgName(op.arg)}});
    entry["operations"] = ops;
    list.push_back(entry);
  }
  out["types"] = list;
  out["tags"] = types.tags();
  // Indented by two spaces, with keys in the order they were set above.
  return out.dump(2);
}

}  // namespace engine
