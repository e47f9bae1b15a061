// Every field a designer can write says what it does: the schema and editors show it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/data/Content.h"

namespace {

void Undocumented(const std::vector<engine::FieldInfo>& fields, const std::string& owner,
                  std::vector<std::string>& out) {
  for (const auto& f : fields) {
    if (f.doc.empty()) out.push_back(owner + "." + f.name);
    const engine::FieldType* t = f.type;
    while (t->kind == engine::FieldKind::List) t = t->element;
    if (t->kind == engine::FieldKind::Struct) Undocumented(t->structInfo->fields, owner + "." + f.name, out);
  }
}

TEST(FieldDocs, EveryFieldOfEveryRegisteredTypeHasADescription) {
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  std::vector<std::string> missing;
  size_t fields = 0;
  for (const auto& t : types.all()) {
    Undocumented(t->fields, t->name, missing);
    fields += t->fields.size();
  }
  EXPECT_GT(fields, 200u);  // the whole registry, not an empty one
  EXPECT_TRUE(missing.empty()) << "fields without a .Doc(...) in their Describe:\n" << testing::PrintToString(missing);
}

// The JSON Schema hands each field's description and default to editors: the director's
// countdown and a record's time before the hero runs on, as a designer looks them up.
TEST(FieldDocs, TheJsonSchemaDescribesFieldsWithTheirDefaults) {
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  nlohmann::json scene, records;
  for (const auto& [name, text] : engine::JsonSchemas(types)) {
    if (name == "scene.schema.json") scene = nlohmann::json::parse(text);
    if (name == "records.schema.json") records = nlohmann::json::parse(text);
  }
  ASSERT_FALSE(scene.is_null());
  ASSERT_FALSE(records.is_null());
  const auto& countdown = scene["$defs"]["component.Gameplay"]["properties"]["seconds"];
  EXPECT_NE(countdown.value("description", "").find("real seconds"), std::string::npos) << countdown.dump();
  // Its default (0) is outside its range: no default is offered, and the description says so.
  EXPECT_FALSE(countdown.contains("default")) << countdown.dump();
  EXPECT_NE(countdown.value("description", "").find("must be set"), std::string::npos) << countdown.dump();
  const auto& resume = records["additionalProperties"]["properties"]["secondsResume"];
  EXPECT_NE(resume.value("description", "").find("runs on"), std::string::npos) << resume.dump();
  EXPECT_EQ(resume["default"], 0) << resume.dump();
  const auto& speed = scene["$defs"]["component.Animator"]["properties"]["speed"];
  EXPECT_EQ(speed["default"], 1) << speed.dump();
  const auto& path = scene["$defs"]["component.PlayerController"]["properties"]["path"];
  EXPECT_EQ(path["examples"][0][0], "#wp1") << path.dump();
  const auto& required = scene["$defs"]["component.Gameplay"]["properties"]["lstEventos"];
  EXPECT_NE(required.value("description", "").find("(required)"), std::string::npos) << required.dump();
}

}  // namespace
