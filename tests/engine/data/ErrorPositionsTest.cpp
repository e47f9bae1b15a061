// Error lines as a designer reads them: the line and column of the place a pointer names, and
// the object it lies in by name.
#include <gtest/gtest.h>

#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// Columns count characters: "Ñandú" is seven of them and nine bytes.
const char* kScene = R"({"objects": [
  {"name": "Thug", "components": [
    {"type": "Mover", "speed": "fast"}]},
  {"id": "hero", "template": "T",
   "children": [{"template": "Gun"}, {"name": "Ñandú", "tag": 3}]},
  {"template": "Crate", "set": {"A~B/C:Mover": {"count": 1}}}
]})";
const char* kTemplate = R"({"name": "T", "children": [{"name": "Arm", "tag": 5}]})";
const char* kRecords = "{\n  \"stop1\": {\"idToma\": \"one\"}\n}";

struct PositionCase {
  const char* name;
  std::string line;      // "$S", "$T", "$R": the scene, template and records file; "$" the folder
  std::string expected;  // the same line placed
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

std::vector<PositionCase> Cases() {
  return {
      {"FieldOfAnObject", "$S: /objects/0/components/0/speed: expected a number, got \"fast\"",
       "$S:3:23: /objects/0 ('Thug')/components/0/speed: expected a number, got \"fast\""},
      {"IdWhenUnnamed", "$S: /objects/1/template: expected a valid template",
       "$S:4:18: /objects/1 ('hero')/template: expected a valid template"},
      {"TemplateWhenNeitherNorId", "$S: /objects/1/children/0: x", "$S:5:17: /objects/1/children/0 ('Gun'): x"},
      {"InnermostObjectAndWideCharacters", "$S: /objects/1/children/1/tag: expected a string, got 3",
       "$S:5:56: /objects/1/children/1 ('Ñandú')/tag: expected a string, got 3"},
      {"EscapedKey", "$S: /objects/2/set/A~0B~1C:Mover/count: x",
       "$S:6:49: /objects/2 ('Crate')/set/A~0B~1C:Mover/count: x"},
      {"DeeperThanTheFileWrote", "$S: /objects/0/components/0/enemies/2: x",
       "$S:3:5: /objects/0 ('Thug')/components/0/enemies/2: x"},
      {"IndexPastTheEnd", "$S: /objects/9: x", "$S:1:2: /objects/9: x"},
      {"SyntaxError", "$S: line 4, column 7: expected valid JSON (x)", "$S:4:7: expected valid JSON (x)"},
      {"AssetFileHasNoObjects", "$R: /stop1/idToma: x", "$R:2:13: /stop1/idToma: x"},
      {"TemplateChildNamedRootNot", "$T: /children/0/tag: x", "$T:1:44: /children/0 ('Arm')/tag: x"},
      {"TemplateRoot", "$T: /components/0: x", "$T:1:1: /components/0: x"},
      // Lines without a place in a readable file stay as they are, and placing is done once.
      {"WholeFile", "$S: every Mover loads the resource", "$S: every Mover loads the resource"},
      {"MissingFile", "$/scenes/none.json: /objects/0: x", "$/scenes/none.json: /objects/0: x"},
      {"AlreadyPlaced", "$S:3:23: /objects/0 ('Thug')/components/0/speed: x",
       "$S:3:23: /objects/0 ('Thug')/components/0/speed: x"},
  };
}

std::string Expand(std::string text, const std::string& root) {
  const std::pair<const char*, std::string> files[] = {{"$S", root + "/scenes/s.json"},
                                                       {"$T", root + "/templates/T.json"},
                                                       {"$R", root + "/records/recs.json"},
                                                       {"$", root}};
  for (const auto& [mark, path] : files)
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + path.size()))
      text.replace(at, std::string(mark).size(), path);
  return text;
}

class ErrorPositions : public ::testing::TestWithParam<PositionCase> {};

}  // namespace

TEST_P(ErrorPositions, PlaceTheLineAtWhatItsPointerNames) {
  const PositionCase& c = GetParam();
  ContentDir dir;
  dir.Write("scenes/s.json", kScene);
  dir.Write("templates/T.json", kTemplate);
  dir.Write("records/recs.json", kRecords);
  EXPECT_EQ(WithPositions({Expand(c.line, dir.root())}), std::vector<std::string>{Expand(c.expected, dir.root())});
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorPositions, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Garbage where a scene was is walked without a crash, and the line keeps its text.
TEST(ErrorPositionsFiles, TruncatedOrOddTextStillGivesALine) {
  ContentDir dir;
  for (const char* text : {"", "{", "{\"objects\": [{\"name\": ", "[[[[", "{\"objects\": [1, {\"a\" 2}]}", "\"\\"}) {
    SCOPED_TRACE(text);
    dir.Write("scenes/s.json", text);
    const auto lines = WithPositions({dir.root() + "/scenes/s.json: /objects/1/a: x"});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(dir.root() + "/scenes/s.json:", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/objects/1/a: x"), std::string::npos) << lines[0];
  }
}
