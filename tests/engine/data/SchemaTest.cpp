// The content schema lists what each registered type accepts, straight from the registry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;
using nlohmann::json;

namespace {
const json* Named(const json& list, const std::string& name) {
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
  ASSERT_EQ(all.size(), types.all().size());

  const json* mover = Named(all, "Mover");
  ASSERT_TRUE(mover);
  EXPECT_EQ(mover->at("kind"), "behaviour");
  const json& fields = mover->at("fields");
  ASSERT_EQ(fields.size(), types.Find("Mover")->fields.size());
  EXPECT_EQ(*Named(fields, "speed"), (json{{"name", "speed"}, {"type", "float"}}));
  EXPECT_EQ(*Named(fields, "turn"), (json{{"name", "turn"}, {"type", "rotation"}}));
  EXPECT_EQ(Named(fields, "mode")->at("values"), (json{"Idle", "Run", "Fly"}));
  EXPECT_EQ(*Named(fields, "body"), (json{{"name", "body"}, {"type", "ref"}, {"ref", "component"}, {"class", "Body"}}));
  EXPECT_EQ(*Named(fields, "record"),
            (json{{"name", "record"}, {"type", "ref"}, {"ref", "asset"}, {"class", "Record"}}));
  EXPECT_EQ(Named(fields, "target")->at("ref"), "object");
  const json& stop = Named(fields, "stops")->at("element");
  EXPECT_EQ(stop.at("type"), "struct");
  EXPECT_EQ(stop.at("fields").size(), 2u);
  EXPECT_EQ(Named(stop.at("fields"), "where")->at("ref"), "object");
  EXPECT_EQ(Named(fields, "counts")->at("element").at("type"), "int");
  EXPECT_EQ(mover->at("operations"), (json{{{"name", "Jump"}, {"arg", "int"}}}));

  EXPECT_EQ(Named(all, "Body")->at("kind"), "component");
  const json* record = Named(all, "Record");
  EXPECT_EQ(record->at("kind"), "asset");
  EXPECT_EQ(record->at("folder"), "records");
  EXPECT_EQ(record->at("label"), "Test/Record");
}
