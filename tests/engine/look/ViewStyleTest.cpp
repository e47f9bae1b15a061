// The reader of look.json and the schema written from its tables agree on the keys a look takes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/look/ViewStyle.h"

namespace {

using Json = nlohmann::json;

TEST(ViewStyleFile, SchemaLinkIsSkippedAndKindPointersAreEscaped) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("look.json", R"({"$schema": "../build/schema/look.schema.json",
                                 "figures": {"enemy/Captor": {"gun": 1}}})",
                errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "look.json: /figures/enemy~1Captor/gun: expected true or false, got 1");
}

TEST(ViewStyleFile, NumbersOutOfRangeAreShownAsWritten) {
  engine::ViewStyle style;
  std::vector<std::string> errors;
  style.AddText("look.json", R"({"figures": {"hulk": {"height": 30}}})", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "look.json: /figures/hulk/height: expected a number in [0.1, 10], got 30");
}

// Every key the schema offers is one the reader takes (its default value read back cleanly), and
// a key it does not offer the reader refuses.
TEST(ViewStyleFile, SchemaKeysAreTheReadersKeys) {
  const Json schema = Json::parse(engine::ViewStyle::JsonSchema());
  for (const char* def : {"figure", "scenery"}) {
    SCOPED_TRACE(def);
    const Json& props = schema["$defs"][def]["properties"];
    ASSERT_FALSE(props.empty());
    for (const auto& [key, prop] : props.items()) {
      ASSERT_TRUE(prop.contains("description")) << key;
      ASSERT_TRUE(prop.contains("default")) << key;
      const Json look = {{key, prop["default"]}};
      const Json doc = std::string(def) == "figure" ? Json{{"figures", {{"hero", look}}}} : Json{{"scenery", look}};
      engine::ViewStyle style;
      std::vector<std::string> errors;
      style.AddText("look.json", doc.dump(), errors);
      EXPECT_TRUE(errors.empty()) << key << ": " << errors[0];
    }
    engine::ViewStyle style;
    std::vector<std::string> errors;
    const Json unknown = {{"unknownKey", 1}};
    style.AddText(
        "look.json",
        (std::string(def) == "figure" ? Json{{"figures", {{"hero", unknown}}}} : Json{{"scenery", unknown}}).dump(),
        errors);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(schema["$defs"][def]["additionalProperties"], false);
  }
}

}  // namespace
