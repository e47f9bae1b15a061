// The content schema lists what each registered type accepts, straight from the registry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;
using nlohmann::json;

namespace {
// Checks the descriptions generated from the type registry: Schema, a single JSON text of types,
// fields and operations, and JsonSchemas, a set of named schemas for the content files. Each test
// registers the test types, parses the output and picks out parts by name with the two lookup
// helpers. The second test also passes an opened content folder and compares the result with the
// one made without it. Named returns a pointer into the list it was given, or null without a
// match, so the parsed document must outlive it.
const json* Named(const json& list, const std::string& name) {
  // An entry without a "name" makes at throw, so a malformed list fails the test instead of being
  // skipped.
  for (const auto& e : list)
    if (e.at("name") == name) return &e;
  return nullptr;
}
}  // namespace

TEST(Schema, DescribesFieldsOperationsAndAssets) {
  TypeRegistry types;
  RegisterTestTypes(types);
  const json schema = json::parse(Schema(types));
  const json& all = schema.at("types");
  // Equal counts show that no registered type was left out or listed twice unnoticed.
  ASSERT_EQ(all.size(), types.all().size());

  const json* mover = Named(all, "Mover");
  ASSERT_TRUE(mover);
  EXPECT_EQ(mover->at("kind"), "behaviour");
  const json& fields = mover->at("fields");
  ASSERT_EQ(fields.size(), types.Find("Mover")->fields.size());
  // Comparing the whole object also rules out extra keys, which a check of single members would
  // miss.
  EXPECT_EQ(*Named(fields, "speed"), (json{{"name", "speed"}, {"type", "float"}}));
  EXPECT_EQ(*Named(fields, "turn"), (json{{"name", "turn"}, {"type", "rotation"}}));
  EXPECT_EQ(Named(fields, "mode")->at("values"), (json{"Idle", "Run", "Fly"}));
  EXPECT_EQ(*Named(fields, "body"), (json{{"name", "body"}, {"type", "ref"}, {"ref", "component"}, {"class", "Body"}}));
  EXPECT_EQ(*Named(fields, "record"),
            (json{{"name", "record"}, {"type", "ref"}, {"ref", "asset"}, {"class", "Record"}}));
  EXPECT_EQ(Named(fields, "target")->at("ref"), "object");
  // A list describes its items under "element". Here the item is a struct with fields of its own,
  // so the description nests.
  const json& stop = Named(fields, "stops")->at("element");
  EXPECT_EQ(stop.at("type"), "struct");
  EXPECT_EQ(stop.at("fields").size(), 2u);
  EXPECT_EQ(Named(stop.at("fields"), "where")->at("ref"), "object");
  EXPECT_EQ(Named(fields, "counts")->at("element").at("type"), "int");
  // The extra pair of braces makes this an array holding one object rather than the object itself.
  EXPECT_EQ(mover->at("operations"), (json{{{"name", "Jump"}, {"arg", "int"}}}));

  EXPECT_EQ(Named(all, "Body")->at("kind"), "component");
  const json* record = Named(all, "Record");
  EXPECT_EQ(record->at("kind"), "asset");
  EXPECT_EQ(record->at("folder"), "records");
  EXPECT_EQ(record->at("label"), "Test/Record");
}

namespace {
// Each pair is a schema's name and its text. The result is a freshly parsed value, not a view into
// the list, so it may come from a temporary list; no match gives JSON null.
json SchemaNamed(const std::vector<std::pair<std::string, std::string>>& all, const std::string& name) {
  for (const auto& [n, text] : all)
    if (n == name) return json::parse(text);
  return nullptr;
}
}  // namespace

// With a content folder the schema offers its names: templates, the set keys of each template's
// copy (a child reached by its path, the first of two namesakes only), asset keys, scenes.
TEST(JsonSchema, OffersTheNamesTheContentHolds) {
  TypeRegistry types;
  RegisterTestTypes(types);
  ContentDir dir;
  // Cart has two Bodies on its root and two children called wheel, Broken cannot be built, and
  // scene b is missing from build.json. Each of these is checked below.
  dir.WriteAll({
      {"build.json", R"({"scenes": ["a"]})"},
      {"scenes/a.json", R"({"objects": []})"},
      {"scenes/b.json", R"({"objects": []})"},
      {"templates/Cart.json", R"({"name": "Cart", "components": [{"type": "Body"}, {"type": "Body"}],
          "children": [{"name": "wheel", "components": [{"type": "Mover"}],
                        "children": [{"name": "hub", "components": [{"type": "Walker", "pace": 1}]}]},
                       {"name": "wheel", "components": [{"type": "Body"}]}]})"},
      {"templates/Broken.json", R"({"components": [{"type": "Nope"}]})"},
      {"records/r.json", R"({"one": {"value": 1}, "two": {"value": 2}})"},
  });
  std::vector<std::string> errors;
  auto content = Content::Open(dir.root(), types, errors);
  ASSERT_TRUE(content) << testing::PrintToString(errors);
  const auto all = JsonSchemas(types, content.get());

  const json scene = SchemaNamed(all, "scene.schema.json");
  // Broken is offered too: this list needs only the template's name, not a successful build.
  EXPECT_EQ(scene["$defs"]["object"]["properties"]["template"]["enum"], (json{"Broken", "Cart"}));
  const json& byTemplate = scene["$defs"]["object"]["allOf"];
  ASSERT_EQ(byTemplate.size(), 1u);  // a template that does not build offers no keys
  EXPECT_EQ(byTemplate[0]["if"]["properties"]["template"]["const"], "Cart");
  // Items come out sorted by key, and "/" sorts before ":", so "wheel/hub:Walker" precedes
  // "wheel:Mover". The two Bodies on the root share the single key "Body".
  json keys = json::array();
  for (const auto& [key, value] : byTemplate[0]["then"]["properties"]["set"]["properties"].items()) keys.push_back(key);
  EXPECT_EQ(keys, (json{"Body", "wheel/hub:Walker", "wheel:Mover"}));  // no "wheel:Body": Find never reaches it
  EXPECT_EQ(scene["$defs"]["asset.Record"]["properties"]["asset"]["enum"], (json{"r/one", "r/two"}));
  // Scene b is offered although build.json lists only a, so the choices come from the scene files
  // and not from the current list.
  EXPECT_EQ(SchemaNamed(all, "build.schema.json")["properties"]["scenes"]["items"]["enum"], (json{"a", "b"}));

  // Without one it offers patterns only.
  const json plain = SchemaNamed(JsonSchemas(types), "scene.schema.json");
  EXPECT_FALSE(plain["$defs"]["object"]["properties"]["template"].contains("enum"));
  EXPECT_FALSE(plain["$defs"]["object"].contains("allOf"));
}
