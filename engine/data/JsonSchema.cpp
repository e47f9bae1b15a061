// JSON Schema (draft 2020-12) of every content file kind, generated from the type registry so
// editors complete and check what the loader accepts.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/data/Content.h"
#include "engine/data/JsonSupport.h"
#include "engine/look/LookFiles.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

using data::Json;

constexpr const char* kDraft = "https://json-schema.org/draft/2020-12/schema";
// Has no slash or dot, so a path cannot match. The anchors are needed because a schema pattern
// otherwise matches anywhere in the string.
constexpr const char* kSafeName = "^[A-Za-z0-9 _-]+$";

// Equal minItems and maxItems fix the length, so Numbers(3) accepts exactly three numbers, as
// ReadNumbers does.
Json Numbers(size_t n, Json item = {{"type", "number"}}) {
  return {{"type", "array"}, {"items", item}, {"minItems", n}, {"maxItems", n}};
}

// Declared ahead because the functions recurse: TypeSchema calls it for a struct, and it gets back
// to TypeSchema through FieldSchema.
Json FieldsObject(const TypeRegistry& types, const std::vector<FieldInfo>& fields, const Json& extra = Json::object(),
                  const void* owner = nullptr);

// A float as written in content: the digits a float holds, not those of its double.
double Short(float v) {
  // 0.1f widened to double is 0.10000000149..., which would appear in the schema as is. Seven
  // significant digits give "0.1", and parsing that yields the double that prints as 0.1.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
  return std::strtod(text, nullptr);
}

// The value at `p` as content writes it; null when its kind has no plain JSON form.
Json ValueOf(const FieldType& t, const void* p) {
  // Quat, Struct and Arg end in the default branch and give null, which FieldSchema takes as
  // having no default to show. A Quat is stored in another form than the Euler angles content
  // uses.
  switch (t.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(p);
    case FieldKind::Int: return *static_cast<const int*>(p);
    case FieldKind::Float: return Short(*static_cast<const float*>(p));
    case FieldKind::String: return *static_cast<const std::string*>(p);
    case FieldKind::Vec2: {
      const Vec2& v = *static_cast<const Vec2*>(p);
      return {Short(v.x), Short(v.y)};
    }
    case FieldKind::Vec3: {
      const Vec3& v = *static_cast<const Vec3*>(p);
      return {Short(v.x), Short(v.y), Short(v.z)};
    }
    case FieldKind::Vec4: {
      const Vec4& v = *static_cast<const Vec4*>(p);
      return {Short(v.x), Short(v.y), Short(v.z), Short(v.w)};
    }
    case FieldKind::Color: {
      const Color& c = *static_cast<const Color*>(p);
      return {Short(c.r), Short(c.g), Short(c.b), Short(c.a)};
    }
    case FieldKind::Enum: {
      const int value = t.getInt(p);
      // A stored number that matches no entry has no name to write, so it gives null.
      for (const auto& e : t.enumEntries)
        if (e.value == value) return e.name;
      return nullptr;
    }
    case FieldKind::List: {
      Json list = Json::array();
      // One element without a JSON form makes the whole list null, since a partial list would be a
      // wrong default. An empty list still gives []. The const_cast only satisfies the accessor;
      // elements are just read.
      for (size_t i = 0, n = t.size(p); i < n; ++i) {
        Json item = ValueOf(*t.element, t.at(const_cast<void*>(p), i));
        if (item.is_null()) return nullptr;
        list.push_back(item);
      }
      return list;
    }
    case FieldKind::Ref: return nullptr;  // written as null, but a default reference says nothing
    default: return nullptr;
  }
}

// Describes the kind alone; range, documentation, default and examples belong to a particular
// field and are added by FieldSchema.
Json TypeSchema(const TypeRegistry& types, const FieldType& t) {
  switch (t.kind) {
    case FieldKind::Bool: return {{"type", "boolean"}};
    // The bounds are those ReadInt enforces. "integer" in JSON Schema also accepts 2.0, as ReadInt
    // does.
    case FieldKind::Int: return {{"type", "integer"}, {"minimum", INT_MIN}, {"maximum", INT_MAX}};
    case FieldKind::Float: return {{"type", "number"}};
    case FieldKind::String: return {{"type", "string"}};
    case FieldKind::Vec2: return Numbers(2);
    case FieldKind::Vec3: return Numbers(3);
    case FieldKind::Vec4: return Numbers(4);
    case FieldKind::Quat: {
      Json j = Numbers(3);
      j["description"] = "Euler angles [x, y, z] in degrees";
      return j;
    }
    case FieldKind::Color: {
      Json unit = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
      // The two forms ReadColor takes: three or four numbers from 0 to 1, or '#' with six or eight
      // hex digits.
      return {{"anyOf",
               {{{"type", "array"}, {"items", unit}, {"minItems", 3}, {"maxItems", 4}},
                {{"type", "string"}, {"pattern", "^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"}}}}};
    }
    case FieldKind::Enum: {
      Json names = Json::array();
      for (const auto& e : t.enumEntries) names.push_back(e.name);
      return {{"enum", names}};
    }
    case FieldKind::List: return {{"type", "array"}, {"items", TypeSchema(types, *t.element)}};
    case FieldKind::Struct: return FieldsObject(types, t.structInfo->fields);
    case FieldKind::Ref: {
      // A reference to a registered asset class points to that type's "asset." definition, and the
      // others share objectRef. RefDefs makes these definitions, so a document that uses field
      // schemas must put them in its $defs.
      const TypeInfo* target = t.refKind == RefKind::Asset ? types.Find(t.refType) : nullptr;
      return {{"$ref", target ? "#/$defs/asset." + target->name : std::string("#/$defs/objectRef")}};
    }
    case FieldKind::Arg: {
      // The pattern asks for '#' and at least one more character, the same test ReadArg makes.
      Json object = {{"type", "object"},
                     {"properties", {{"object", {{"type", "string"}, {"pattern", "^#."}}}}},
                     {"required", {"object"}},
                     {"additionalProperties", false}};
      return {{"anyOf", {{{"type", "null"}}, {{"type", "number"}}, {{"type", "string"}}, object}}};
    }
  }
  return Json::object();
}

// `owner`: a default-made object holding the field, for its default value.
Json FieldSchema(const TypeRegistry& types, const FieldInfo& f, const void* owner) {
  // Without an owner there is nothing to read defaults from, so none are written. The const_cast
  // is there because the accessor takes a mutable pointer.
  const void* value = owner ? f.access(const_cast<void*>(owner)) : nullptr;
  // A struct passes its own address down as the owner, so its inner fields show their defaults one
  // by one and the struct itself gets none.
  Json j = f.type->kind == FieldKind::Struct && value ? FieldsObject(types, f.type->structInfo->fields, {}, value)
                                                      : TypeSchema(types, *f.type);
  // Replaces the full int bounds set by TypeSchema. The cast makes the limits print as 1 and 99
  // rather than 1.0 and 99.0.
  if (f.ranged && f.type->kind == FieldKind::Int) {
    j["minimum"] = static_cast<long long>(f.min);
    j["maximum"] = static_cast<long long>(f.max);
  } else if (f.ranged) {
    j["minimum"] = f.min;
    j["maximum"] = f.max;
  }
  std::string doc = f.doc;
  // Goes into the description only; no "required" list is filled from it, so a validator does not
  // report a missing field.
  if (f.required) doc += doc.empty() ? "required" : " (required)";
  // For a field ranged [1, 99], a prototype value of 5 becomes "default": 5, while 0 becomes the
  // note "(must be set)".
  if (value && f.type->kind != FieldKind::Struct)
    if (Json d = ValueOf(*f.type, value); !d.is_null()) {
      // A default outside the range is no default: every use must set the field.
      if (f.ranged && d.is_number() && (d.get<double>() < f.min || d.get<double>() > f.max))
        doc += doc.empty() ? "must be set" : " (must be set)";
      else j["default"] = d;
    }
  // Some kinds bring a description of their own, which is kept after the field's: "facing" on a
  // rotation gives "facing; Euler angles [x, y, z] in degrees".
  if (!doc.empty())
    j["description"] = j.contains("description") ? doc + "; " + j["description"].get<std::string>() : doc;
  if (!f.examples.empty()) {
    Json examples = Json::array();
    // Each example is JSON text, so a string example needs its own quotes. Malformed text throws
    // here.
    for (const auto& e : f.examples) examples.push_back(Json::parse(e));
    j["examples"] = examples;
  }
  return j;
}

// Starts from `extra` and skips fields whose names are already there. With additionalProperties
// false, a misspelled field name is flagged in the editor.
Json FieldsObject(const TypeRegistry& types, const std::vector<FieldInfo>& fields, const Json& extra,
                  const void* owner) {
  Json props = extra;
  for (const auto& f : fields)
    if (!props.contains(f.name)) props[f.name] = FieldSchema(types, f, owner);  // component keys win; see "fields"
  return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

// A default-made instance of `t`, whose fields hold their defaults.
struct Prototype {
  // `object` is declared before `fields` and so is made first, which the cast needs. `fields`
  // points into it and is valid only while the Prototype lives.
  explicit Prototype(const TypeInfo& t) : object(t.create()), fields(t.cast(object.get())) {}
  std::unique_ptr<Object> object;
  const void* fields;
};

// Escapes a type name for a regular expression.
std::string Literal(const std::string& name) {
  // "A.B" becomes "A\.B", so the dot matches only a dot.
  std::string out;
  for (char c : name) {
    if (std::string_view(".^$|?*+()[]{}\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// What a content folder holds, offered as enums; empty without a folder.
struct Facts {
  // For each template name, its set keys, each with the type whose fields it overrides. A template
  // without keys is still offered by name.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, const TypeInfo*>>>> templates;
  std::map<std::string, std::vector<std::string>> assets;  // "file/key" names by asset type
  std::vector<std::string> scenes;
};

// The error_code overload makes a missing folder give an empty list instead of an exception.
// Directory order is unspecified, so sorting keeps the generated schemas stable.
std::vector<std::string> JsonStems(const std::string& folder) {
  std::vector<std::string> stems;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json" && data::IsSafeName(e.path().stem().string()))
      stems.push_back(e.path().stem().string());
  std::sort(stems.begin(), stems.end());
  return stems;
}

Facts ReadFacts(const TypeRegistry& types, Content& content) {
  Facts f;
  f.templates = content.TemplateSetKeys();
  f.scenes = JsonStems(content.dir() + "/scenes");
  for (const auto& t : types.all()) {
    if (!t->isAsset || t->assetFolder.empty()) continue;
    // Indexing creates the entry even if no file is found, so a list can be empty; RefDefs checks
    // for that before using it as an enum.
    std::vector<std::string>& names = f.assets[t->name];
    for (const auto& stem : JsonStems(content.dir() + "/" + t->assetFolder)) {
      std::vector<std::string> errors;  // the check reports them; unreadable files offer nothing
      Json doc;
      if (!data::ReadJsonFile(content.dir() + "/" + t->assetFolder + "/" + stem + ".json", {stem, &errors}, doc) ||
          !doc.is_object())
        continue;
      // The key "sword" in weapons.json is offered as "weapons/sword", the form asset references
      // use.
      for (const auto& [key, value] : doc.items()) names.push_back(stem + "/" + key);
    }
  }
  return f;
}

Json TemplateName(const Facts& facts) {
  Json name = {{"type", "string"}, {"pattern", kSafeName}};
  // The enum replaces the pattern only when there are names, because an empty enum would reject
  // every value. The description is added last since the assignment replaces the whole object.
  if (!facts.templates.empty()) {
    Json names = Json::array();
    for (const auto& [n, keys] : facts.templates) names.push_back(n);
    name = {{"enum", names}};
  }
  name["description"] = "the template (templates/<Name>.json) this object is a copy of";
  return name;
}

// The shapes of references, shared by every field that holds one.
Json RefDefs(const TypeRegistry& types, const Facts& facts) {
  // One schema per shape rather than a choice among them, so a validator says what is wrong
  // inside the one written (pattern applies to strings only, properties to objects only).
  Json defs = {{"objectRef",
                {{"type", {"null", "string", "object"}},
                 {"pattern", "^#."},
                 {"properties", {{"template", TemplateName(facts)}}},
                 {"required", {"template"}},
                 {"additionalProperties", false},
                 {"description", "null, \"#id\" of an object of this file, or {\"template\": \"Name\"}"}}}};
  for (const auto& target : types.all()) {
    if (!target->isAsset) continue;
    // Without known names only the "file/key" form can be checked: a plain file name, a slash and
    // a key that is not empty.
    Json name = {{"type", "string"}, {"pattern", "^[A-Za-z0-9 _-]+/.+$"}};
    if (auto it = facts.assets.find(target->name); it != facts.assets.end() && !it->second.empty())
      name = {{"enum", it->second}};
    // The definition's name must stay the same as the one TypeSchema builds for its $ref.
    defs["asset." + target->name] = {
        {"type", {"null", "object"}},
        {"properties", {{"asset", name}}},
        {"required", {"asset"}},
        {"additionalProperties", false},
        {"description",
         "null or a " + target->name + " asset: {\"asset\": \"file/key\"} of " + target->assetFolder + "/"}};
  }
  return defs;
}

// Children refer back to the "object" definition and not to a nested copy, which lets objects nest
// to any depth. Every user of these properties must therefore define object, component and set in
// its $defs.
Json ObjectSpecProperties(const TypeRegistry& types, const Facts& facts) {
  Json tag = {{"type", "string"}};
  // With no registered tags, any string is accepted.
  if (!types.tags().empty()) tag = {{"enum", types.tags()}};
  return {{"id", {{"type", "string"}, {"minLength", 1}}},
          {"name", {{"type", "string"}}},
          {"tag", tag},
          {"active", {{"type", "boolean"}}},
          {"position", Numbers(3)},
          {"rotation", Numbers(3)},
          {"scale", Numbers(3)},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
          {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
          {"template", TemplateName(facts)},
          {"set", {{"$ref", "#/$defs/set"}}}};
}

// Per template that builds: the set keys its copies accept, chosen by "template".
Json SetByTemplate(const Facts& facts) {
  Json byTemplate = Json::array();
  for (const auto& [name, keys] : facts.templates) {
    // Such a template gets no branch, so the set of its copies is checked only by the shared "set"
    // definition.
    if (keys.empty()) continue;
    Json props = Json::object();
    for (const auto& [key, type] : keys) props[key] = {{"$ref", "#/$defs/set." + type->name}};
    // The "required" inside "if" is essential: "properties" ignores absent members, so without it
    // the condition would also hold for objects with no template, and every branch would apply to
    // them.
    byTemplate.push_back(
        {{"if", {{"properties", {{"template", {{"const", name}}}}}, {"required", {"template"}}}},
         {"then", {{"properties", {{"set", {{"properties", props}, {"additionalProperties", false}}}}}}}});
  }
  return byTemplate;
}

// What scenes and templates share: objects, components and template overrides.
Json ObjectDefs(const TypeRegistry& types, const Facts& facts) {
  // Makes three layers: a "component." and a "set." definition per type, the "component" and "set"
  // definitions that choose among them, and "object", which uses both.
  Json defs = Json::object();
  Json byType = Json::array();
  Json typeNames = Json::array();
  Json setPatterns = Json::object();
  for (const auto& t : types.all()) {
    if (t->isAsset) continue;
    // A field named like a component key ("type", "enabled") is written inside "fields".
    const Prototype proto(*t);
    // The prototype gives the defaults at both levels. The inner "fields" object is built with no
    // extra keys, so a field named "enabled" is left out above but appears there.
    Json comp = FieldsObject(types, t->fields,
                             {{"type", {{"const", t->name}}},
                              {"enabled", {{"type", "boolean"}}},
                              {"fields", FieldsObject(types, t->fields, Json::object(), proto.fields)}},
                             proto.fields);
    comp["required"] = {"type"};
    const std::string def = "component." + t->name;
    defs[def] = comp;
    // Chosen by "type", so a validator names the wrong field rather than trying every component.
    byType.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}, {"required", {"type"}}}},
                      {"then", {{"$ref", "#/$defs/" + def}}}});
    typeNames.push_back(t->name);
    // An override has no "type" or "fields" member, since the key it stands under already names
    // the type.
    defs["set." + t->name] = FieldsObject(types, t->fields, {{"enabled", {{"type", "boolean"}}}}, proto.fields);
    // For a type Rotator this accepts "Rotator" and "Arm/Hand:Rotator" but not "MyRotator",
    // because a prefix must end in a colon.
    setPatterns["^(.+:)?" + Literal(t->name) + "$"] = {{"$ref", "#/$defs/set." + t->name}};
  }
  // The enum is what catches an unknown type name: no "if" branch would match it, so allOf alone
  // would let it pass.
  defs["component"] = {
      {"type", "object"}, {"properties", {{"type", {{"enum", typeNames}}}}}, {"required", {"type"}}, {"allOf", byType}};
  defs["set"] = {{"type", "object"},
                 {"description", "field overrides of the copy: \"Type\" on its root, \"Child/Path:Type\" below it"},
                 {"patternProperties", setPatterns},
                 {"additionalProperties", false}};
  defs["object"] = {
      {"type", "object"}, {"properties", ObjectSpecProperties(types, facts)}, {"additionalProperties", false}};
  // Added only when there are branches, since JSON Schema requires allOf to hold at least one
  // schema.
  if (Json byTemplate = SetByTemplate(facts); !byTemplate.empty()) defs["object"]["allOf"] = byTemplate;
  // The field schemas above already point to these definitions by name, so leaving them out would
  // break those references.
  defs.update(RefDefs(types, facts));
  return defs;
}

Json SceneName(const Facts& facts) {
  Json name = {{"type", "string"}, {"pattern", kSafeName}};
  // Known scenes replace the pattern, which also drops anything set before; the description has to
  // follow.
  if (!facts.scenes.empty()) name = {{"enum", facts.scenes}};
  name["description"] = "a scene (scenes/<name>.json); the boot scene first, then the levels in play order";
  return name;
}

// This "$schema" names the dialect of the schema itself. It is not the "$schema" property that
// content files may carry, which the callers add under "properties".
Json Document(const std::string& title, Json body) {
  Json doc = {{"$schema", kDraft}, {"title", title}};
  doc.update(body);
  return doc;
}

}  // namespace

// Returns pairs of file name and JSON text. `content` may be null: names are then checked by
// pattern, since there is no folder to list them from.
std::vector<std::pair<std::string, std::string>> JsonSchemas(const TypeRegistry& types, Content* content) {
  std::vector<std::pair<std::string, std::string>> out;
  const Facts facts = content ? ReadFacts(types, *content) : Facts{};
  // Content files may name their schema in "$schema"; since unknown members are refused, each
  // document has to list it as a property.
  const Json link = {{"type", "string"}, {"description", "the schema of this file, for editors"}};

  Json scene = Document(
      "Freezeframe scene",
      {{"type", "object"},
       {"properties", {{"$schema", link}, {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
       {"required", {"objects"}},
       {"additionalProperties", false},
       {"$defs", ObjectDefs(types, facts)}});
  out.emplace_back("scene.schema.json", scene.dump(1));

  // The root of a template is described like any object, minus the two members that make an object
  // a copy. Its children use the full "object" definition and may still be copies.
  Json root = ObjectSpecProperties(types, facts);
  root.erase("template");
  root.erase("set");
  root["$schema"] = link;
  Json tmpl = Document(
      "Freezeframe template (the root object of templates/<Name>.json)",
      {{"type", "object"}, {"properties", root}, {"additionalProperties", false}, {"$defs", ObjectDefs(types, facts)}});
  out.emplace_back("template.schema.json", tmpl.dump(1));

  Json build =
      Document("Freezeframe build list",
               {{"type", "object"},
                {"properties",
                 {{"$schema", link}, {"scenes", {{"type", "array"}, {"minItems", 1}, {"items", SceneName(facts)}}}}},
                {"required", {"scenes"}},
                {"additionalProperties", false}});
  out.emplace_back("build.schema.json", build.dump(1));

  // Checks the form of the name only; whether a name in "apart" also stands in "layers" is not
  // expressed in the schema.
  const Json layerName = {{"type", "string"}, {"pattern", kSafeName}};
  Json physics = Document("Freezeframe collision layers (physics.json)",
                          {{"type", "object"},
                           {"properties",
                            {{"$schema", link},
                             {"layers",
                              {{"type", "array"},
                               {"minItems", 1},
                               {"maxItems", PhysicsWorld::kLayers},
                               {"items", layerName},
                               {"description", "layer 0 first"}}},
                             {"apart",
                              {{"type", "array"},
                               {"items", {{"type", "array"}, {"minItems", 2}, {"maxItems", 2}, {"items", layerName}}},
                               {"description", "pairs of layers that never meet"}}}}},
                           {"required", {"layers"}},
                           {"additionalProperties", false}});
  out.emplace_back("physics.schema.json", physics.dump(1));

  for (const auto& t : types.all()) {
    if (!t->isAsset || t->assetFolder.empty()) continue;
    // Keys in an asset file are free, so the fields are described under additionalProperties,
    // which applies to every member except "$schema". The temporary Prototype lives until the end
    // of this statement, long enough for its defaults to be read.
    Json asset =
        Document((t->displayLabel.empty() ? t->name : t->displayLabel) + " assets (" + t->assetFolder +
                     "/<file>.json: key to fields)",
                 {{"type", "object"},
                  {"properties", {{"$schema", link}}},
                  {"additionalProperties", FieldsObject(types, t->fields, Json::object(), Prototype(*t).fields)},
                  {"$defs", RefDefs(types, facts)}});
    out.emplace_back(t->assetFolder + ".schema.json", asset.dump(1));
  }
  // Filled only when there is content; otherwise LookSchemas gets null. The controllers stay empty
  // if that type is not registered or has no names gathered.
  LookNames names;
  if (content) {
    names.contentDir = content->dir();
    names.scenes = facts.scenes;
    if (const TypeInfo* controller = types.Find("AnimatorController"))
      if (auto it = facts.assets.find(controller->name); it != facts.assets.end()) names.controllers = it->second;
  }
  for (auto& look : LookSchemas(content ? &names : nullptr)) out.push_back(std::move(look));
  return out;
}

}  // namespace engine
