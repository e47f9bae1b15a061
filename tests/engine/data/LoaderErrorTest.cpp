// Malformed content: every error names the file, the JSON pointer and what was expected.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// One row of the table: the files that make up a content folder and the complete list of lines
// that Content::Check must return for it. The list is compared as a whole, so its order counts and
// a surplus line fails the row just as a missing one does.
struct ErrorCase {
  const char* name;
  // Keys are paths relative to the content folder and values are the raw text of the file, so a
  // row can hold text that is malformed on purpose. A build.json given here replaces the default
  // one, because the test writes that first.
  std::map<std::string, std::string> files;  // scenes/s.json is the only scene unless build.json is given
  std::vector<std::string> expected;         // "$/" stands for the content folder's "/"
};

// GoogleTest finds this overload through the argument's namespace and uses it to print a
// parameter. Without it a failing row would be shown as a dump of the struct's bytes instead of
// its name.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// A scene of one object "a" with the given component list.
std::string WithComponents(const std::string& components) {
  // The argument is pasted between the brackets as it is, so it may hold several entries separated
  // by commas. The first one lies at /objects/0/components/0 and the next at
  // /objects/0/components/1. The id "a" gives references something to find: "#a" in a component is
  // the object that carries it.
  return R"({"objects": [{"id": "a", "components": [)" + components + "]}]}";
}

// The list that the unknown field message prints, in the order of the Field calls in
// Mover::Describe. A field added, renamed or moved there has to be changed here too, or the
// UnknownField row fails.
const std::string kMoverFields =
    "flag, count, speed, label, v2, v3, v4, turn, tint, mode, counts, stops, target, body, path, record, prefab, arg";
// The keys an object entry accepts, in the order the unknown key message prints them.
// UnknownKeyOfObject joins this text into its expected line, so it has to match to the letter.
const std::string kSpecKeys = "id, name, tag, active, position, rotation, scale, components, children, template, set";
// The start of a line about the first component of WithComponents. It ends in a slash, so a row
// appends the field: kAt + "v2/1" is the second number of v2. Lines about a later component, or
// about a component as a whole, spell out their pointer instead.
const std::string kAt = "$/scenes/s.json: /objects/0/components/0/";

// Expected lines stand in the order Check finds them. A cause comes before what it spoils: in
// TemplateCycle the scene uses A, A uses B, and B uses A again, so the line for B comes first,
// then A's for having a broken child, then the scene's. In ErrorInsideTemplate the template's own
// mistake is listed once, although two objects use it, and each of the two then gets a line of its
// own. Files that no scene uses come after the scene, as UnusedBrokenTemplateFile and
// BadAssetReferences show.
std::vector<ErrorCase> Cases() {
  // The shape of a value is judged before ids are looked up. UnknownIdAndMissingComponent writes
  // target, body and path in that order, yet path/1 is reported first because "b" is no reference
  // at all, while "#nope" and "#a" are well formed and fail only at the lookup. BoolGivenNumber
  // likewise lists enabled before flag although flag is written first. In
  // SchemaLinksThatLeadElsewhere the scene's link has one "../" too few, and template B links to
  // the schema of another kind of file.
  return {
      {"FloatGivenString",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "speed": "fast"})")}},
       {kAt + "speed: expected a number, got \"fast\""}},
      {"IntGivenFraction",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "count": 1.5})")}},
       {kAt + "count: expected an integer, got 1.5"}},
      {"IntOutOfRange",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "count": 3000000000})")}},
       {kAt + "count: expected an integer in [-2147483648, 2147483647], got 3000000000"}},
      {"BoolGivenNumber",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "flag": 1, "enabled": "no"})")}},
       {kAt + "enabled: expected true or false, got \"no\"", kAt + "flag: expected true or false, got 1"}},
      {"StringGivenArray",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "label": [1]})")}},
       {kAt + "label: expected a string, got an array"}},
      {"VectorsOfWrongShape",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "v3": [1, 2], "v2": [1, "x"], "turn": 90})")}},
       {kAt + "v3: expected an array of 3 numbers, got an array", kAt + "v2/1: expected a number, got \"x\"",
        kAt + "turn: expected Euler angles [x, y, z] in degrees, got 90"}},
      {"ColourOutOfRangeAndBadHex",
       {{"scenes/s.json",
         WithComponents(R"({"type": "Mover", "tint": [2, 0, 0]}, {"type": "Mover", "tint": "#12345G"})")}},
       {kAt + "tint/0: expected a number in [0, 1], got 2",
        "$/scenes/s.json: /objects/0/components/1/tint: expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\", "
        "got \"#12345G\""}},
      {"BadEnumName",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "mode": "Walk"})")}},
       {kAt + "mode: expected one of \"Idle\", \"Run\", \"Fly\", got \"Walk\""}},
      {"ListAndStructMismatch",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "counts": 3, "stops": [{"seconds": 1, "wait": 2}]})")}},
       {kAt + "counts: expected an array, got 3",
        kAt + "stops/0/wait: unknown field of this record (expected one of: seconds, where)"}},
      {"UnknownField",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "sped": 2})")}},
       {kAt + "sped: unknown field of Mover (expected one of: " + kMoverFields + ")"}},
      {"UnknownComponentType",
       {{"scenes/s.json", WithComponents(R"({"type": "Nope"}, {"type": "Record"}, {"speed": 1})")}},
       {kAt + "type: expected a registered component type, got \"Nope\"",
        "$/scenes/s.json: /objects/0/components/1/type: expected a component type, got the asset type \"Record\"",
        "$/scenes/s.json: /objects/0/components/2: expected a \"type\" naming the component class"}},
      {"UnknownKeyOfObject",
       {{"scenes/s.json", R"({"objects": [{"name": "a", "colour": 1}], "extra": 0})"}},
       {"$/scenes/s.json: /extra: unknown key (expected \"objects\")",
        "$/scenes/s.json: /objects/0/colour: unknown key (expected one of: " + kSpecKeys + ")"}},
      {"UnknownIdAndMissingComponent",
       {{"scenes/s.json",
         WithComponents(R"({"type": "Mover", "target": "#nope", "body": "#a", "path": ["#a", "b"]})")}},
       {kAt + "path/1: expected \"#id\", {\"template\": \"Name\"} or null, got \"b\"",
        kAt + "target: expected the id of an object in this file, got \"#nope\"",
        kAt + "body: expected an object with a Body, \"#a\" has none"}},
      {"ChildPathThatIsNotThere",
       {{"scenes/s.json",
         R"({"objects": [{"id": "a", "components": [{"type": "Mover", "target": "#a/Eye", "arg": {"object": "#a/"}}],
                               "children": [{"name": "Ear"}]}]})"}},
       {kAt + "target: expected a child path of \"#a\", it has no \"Eye\"",
        kAt + "arg/object: expected a child path of \"#a\", it has no \"\""}},
      {"FieldsOfTheWrongShape",
       {{"scenes/s.json",
         WithComponents(R"({"type": "Body", "fields": {"type": "Walk", "mas": 1}}, {"type": "Body", "fields": 3})")}},
       {kAt + "fields/type: expected one of \"Idle\", \"Run\", \"Fly\", got \"Walk\"",
        kAt + "fields/mas: unknown field of Body (expected one of: mass, type)",
        "$/scenes/s.json: /objects/0/components/1/fields: expected an object, got 3"}},
      {"DuplicateId",
       {{"scenes/s.json", R"({"objects": [{"id": "a"}, {"id": "a"}]})"}},
       {"$/scenes/s.json: /objects/1/id: expected an id unique in this file, \"a\" is already used at /objects/0"}},
      {"ArgGivenBadObject",
       {{"scenes/s.json", WithComponents(R"({"type": "Mover", "arg": {"object": 3}})")}},
       {kAt + "arg: expected a number, a string, {\"object\": \"#id\"} or null, got an object"}},
      {"MissingTemplate",
       {{"scenes/s.json", R"({"objects": [{"template": "Ghost"}, {"template": "../x"}]})"}},
       {"$/scenes/s.json: /objects/0/template: expected the name of a template, there is no file "
        "$/templates/Ghost.json",
        "$/scenes/s.json: /objects/1/template: expected a template name of letters, digits, space, '_' or '-', got "
        "\"../x\""}},
      {"TemplateRefWithoutComponent",
       {{"templates/T.json", R"({"components": [{"type": "Mover"}]})"},
        {"scenes/s.json",
         WithComponents(R"({"type": "Mover", "body": {"template": "T"}, "prefab": {"template": 5}})")}},
       {kAt + "body: expected a template with a Body on its root, template \"T\" has none",
        kAt + "prefab/template: expected a template name of letters, digits, space, '_' or '-', got 5"}},
      {"BadSetOverrides",
       {{"templates/T.json", R"({"components": [{"type": "Mover"}], "children": [{"name": "Eye"}]})"},
        {"scenes/s.json",
         R"({"objects": [{"template": "T", "set": {"Body": {}, "Ear:Mover": {}, "Eye:Mover": {}, "Mover": {"speed": "x"}}},
                         {"name": "b", "set": {}}]})"}},
       {"$/scenes/s.json: /objects/0/set/Body: expected a component of the template, \"T\" has no \"Body\"",
        "$/scenes/s.json: /objects/0/set/Ear:Mover: expected a child path of template \"T\", it has no \"Ear\"",
        "$/scenes/s.json: /objects/0/set/Eye:Mover: expected a component of the template, \"Eye\" has no \"Mover\"",
        "$/scenes/s.json: /objects/0/set/Mover/speed: expected a number, got \"x\"",
        "$/scenes/s.json: /objects/1/set: expected \"set\" only on a template instance"}},
      {"TemplateCycle",
       {{"templates/A.json", R"({"children": [{"template": "B"}]})"},
        {"templates/B.json", R"({"children": [{"name": "x"}, {"template": "A"}]})"},
        {"scenes/s.json", R"({"objects": [{"template": "A"}]})"}},
       {"$/templates/B.json: /children/1/template: expected a template that does not contain itself, got the cycle A "
        "-> B -> A",
        "$/templates/A.json: /children/0/template: expected a valid template, \"B\" has errors (templates/B.json)",
        "$/scenes/s.json: /objects/0/template: expected a valid template, \"A\" has errors (templates/A.json)"}},
      {"ErrorInsideTemplate",
       {{"templates/T.json", R"({"components": [{"type": "Mover", "count": "x"}]})"},
        {"scenes/s.json", R"({"objects": [{"template": "T"}, {"template": "T"}]})"}},
       {"$/templates/T.json: /components/0/count: expected an integer, got \"x\"",
        "$/scenes/s.json: /objects/0/template: expected a valid template, \"T\" has errors (templates/T.json)",
        "$/scenes/s.json: /objects/1/template: expected a valid template, \"T\" has errors (templates/T.json)"}},
      // The copy's ids are lost with it; references to them are not more mistakes, a missing id still is.
      {"ReferencesToABrokenTemplatesCopy",
       {{"templates/T.json", R"({"components": [{"type": "Mover", "count": "x"}]})"},
        {"scenes/s.json", R"({"objects": [{"id": "hero", "template": "T", "children": [{"id": "chest"}]},
                                          {"components": [{"type": "Mover", "target": "#hero"},
                                                          {"type": "Mover", "target": "#chest"},
                                                          {"type": "Mover", "target": "#hero/Arm"},
                                                          {"type": "Mover", "target": "#nobody"}]}]})"}},
       {"$/templates/T.json: /components/0/count: expected an integer, got \"x\"",
        "$/scenes/s.json: /objects/0/template: expected a valid template, \"T\" has errors (templates/T.json)",
        "$/scenes/s.json: /objects/1/components/3/target: expected the id of an object in this file, got "
        "\"#nobody\""}},
      {"BadAssetReferences",
       {{"records/recs.json", R"({"a": {"value": "x"}, "b": {"text": "bad"}, "c": {"next": "#a"}})"},
        {"scenes/s.json",
         WithComponents(
             R"({"type": "Mover", "record": {"asset": "nokey"}}, {"type": "Mover", "record": {"asset": "recs/none"}},
                           {"type": "Mover", "record": {"asset": "nofile/a"}}, {"type": "Mover", "record": "recs/a"},
                           {"type": "Mover", "record": {"asset": "recs/a"}})")}},
       {kAt + "record/asset: expected an asset name \"file/key\" (file of letters, digits, space, '_' or '-'), got "
              "\"nokey\"",
        "$/scenes/s.json: /objects/0/components/1/record/asset: expected a key of $/records/recs.json, got \"none\"",
        "$/scenes/s.json: /objects/0/components/2/record/asset: expected an asset of Record, there is no file "
        "$/records/nofile.json",
        "$/scenes/s.json: /objects/0/components/3/record: expected {\"asset\": \"file/key\"} or null, got \"recs/a\"",
        "$/records/recs.json: /a/value: expected an integer, got \"x\"",
        "$/scenes/s.json: /objects/0/components/4/record/asset: expected a valid asset, \"recs/a\" has errors "
        "(records/recs.json)",
        // The validator goes on through every asset of the folder, used or not.
        "$/records/recs.json: /b: expected a text other than \"bad\"",
        "$/records/recs.json: /c/next: expected {\"asset\": \"file/key\"} or null, got \"#a\""}},
      // Links that lead to the file's own schema (the build's, the installed one, a URL) pass.
      {"SchemaLinksThatLeadElsewhere",
       {{"build.json", R"({"$schema": "../build/schema/build.schema.json", "scenes": ["s"]})"},
        {"scenes/s.json", R"({"$schema": "../build/schema/scene.schema.json", "objects": []})"},
        {"templates/A.json", R"({"$schema": "../../schema/template.schema.json"})"},
        {"templates/B.json", R"({"$schema": "https://example.org/x/scene.schema.json"})"},
        {"records/r.json", R"({"$schema": "https://example.org/x/records.schema.json"})"}},
       {"$/scenes/s.json: /$schema: expected the link to the scene schema (\"../../build/schema/scene.schema.json\", "
        "from this file's folder), got \"../build/schema/scene.schema.json\"; tools/link-schema repairs it",
        "$/templates/B.json: /$schema: expected the link to the template schema "
        "(\"../../build/schema/template.schema.json\", from this file's folder), got "
        "\"https://example.org/x/scene.schema.json\"; tools/link-schema repairs it"}},
      {"SceneNotAnObject",
       {{"scenes/s.json", "[]"}},
       {"$/scenes/s.json: expected an object {\"objects\": [...]}, got an empty array"}},
      {"UnusedBrokenTemplateFile",
       {{"scenes/s.json", R"({"objects": []})"}, {"templates/Old.json", R"({"tag": 3})"}},
       {"$/templates/Old.json: /tag: expected a string, got 3"}},
  };
}

// "$/" is the content folder's place; a "$schema" stays.
std::string Expand(std::string text, const std::string& root) {
  // Looks for the two characters "$/" but replaces only the first, so the slash stays as the
  // separator: with the root /tmp/x/content, "$/scenes/s.json" becomes
  // /tmp/x/content/scenes/s.json. The search goes on behind the inserted root, so inserted text is
  // never scanned again. A line may hold several marks, as the one for the template Ghost does,
  // and the loop replaces each of them.
  for (size_t at = text.find("$/"); at != std::string::npos; at = text.find("$/", at + root.size()))
    text.replace(at, 1, root);
  return text;
}

// GoogleTest builds a new fixture object for each row, so every row starts with its own registry
// and its own empty folder, and nothing that one row writes or registers reaches another.
class LoaderErrors : public ::testing::TestWithParam<ErrorCase> {
 protected:
  // Runs before the test body, so the types are known by the time content is opened. Without them
  // even a correct "Mover" entry would be reported as an unregistered component type.
  void SetUp() override { RegisterTestTypes(types); }
  // The registry is passed to Content::Open and belongs to the fixture, so it outlives the content
  // object, which is a local of the test body.
  TypeRegistry types;
  ContentDir dir;
};

}  // namespace

// Writes the row's files, opens the folder and compares everything Check says. Two lists of lines
// are involved: Open fills `errors` with what stops it from opening at all, while mistakes inside
// scenes, templates and records are returned by Check. Only the second list is under test here.
TEST_P(LoaderErrors, ReportsExactlyTheExpectedLines) {
  const ErrorCase& c = GetParam();
  // Has to come before WriteAll. Writing a file replaces its old text, so a row with its own
  // build.json, such as SchemaLinksThatLeadElsewhere, wins over this default, and the other rows
  // get a build list with the single scene "s".
  dir.Write("build.json", R"({"scenes": ["s"]})");
  dir.WriteAll(c.files);
  std::vector<std::string> errors;
  auto content = Content::Open(dir.root(), types, errors);
  // Opening must succeed even though the content has mistakes, and the assertion ends the test
  // here because the pointer is used below. The message takes the first error only if there is
  // one, as indexing an empty vector is undefined.
  ASSERT_TRUE(content) << (errors.empty() ? "" : errors[0]);
  std::vector<std::string> expected;
  // The root is a temporary folder with a different name on each run, so the marks can only be
  // replaced once `dir` exists and not in the table itself.
  for (const auto& e : c.expected) expected.push_back(Expand(e, dir.root()));
  // Compares the two vectors element by element, so wording, order and number of lines all have to
  // agree.
  EXPECT_EQ(content->Check(), expected);
}

// The lambda makes the row's name the last part of the test's name, for example
// Table/LoaderErrors.ReportsExactlyTheExpectedLines/FloatGivenString, which can be used in a
// filter. GoogleTest requires these names to be unique within the table and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, LoaderErrors, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Text that is not JSON has no pointer to name, so the line gives a line and a column instead. A
// scene and a template that nothing uses are both broken, which shows that reading goes on after
// the first broken file.
TEST(LoaderFiles, NonJsonFilesNameTheLineAndColumn) {
  TypeRegistry types;
  RegisterTestTypes(types);
  ContentDir dir;
  dir.Write("build.json", R"({"scenes": ["s"]})");
  // The stray comma is followed by a closing brace at column 16 of the second line: two spaces,
  // the opening brace at 3, the name key at 4 to 9, the colon at 10, "a" at 12 to 14, the comma at
  // 15. The position is that of the character that cannot follow, not of the comma.
  dir.Write("scenes/s.json", "{\"objects\": [\n  {\"name\": \"a\",}\n]}");
  // The first letter could still begin null, so the text goes wrong at its second character, hence
  // column 2 below.
  dir.Write("templates/T.json", "not json");
  std::vector<std::string> errors;
  auto content = Content::Open(dir.root(), types, errors);
  ASSERT_TRUE(content);
  const auto found = content->Check();
  // Has to be an assertion that ends the test, since both elements are indexed next.
  ASSERT_EQ(found.size(), 2u);
  // rfind with a start of 0 can match only at the beginning, so a result of 0 means that the line
  // starts with this text. What stands in the parentheses is left open, and the test does not
  // depend on its wording.
  EXPECT_EQ(found[0].rfind(dir.root() + "/scenes/s.json: line 2, column 16: expected valid JSON (", 0), 0u) << found[0];
  EXPECT_EQ(found[1].rfind(dir.root() + "/templates/T.json: line 1, column 2: expected valid JSON (", 0), 0u)
      << found[1];
}

// Mistakes in the build list stop Open itself: it returns nothing and leaves its lines in
// `errors`, so there is no content to call Check on. Each build text has one mistake and must give
// exactly one line.
TEST(LoaderFiles, BuildListErrorsStopTheOpen) {
  TypeRegistry types;
  RegisterTestTypes(types);
  // Pairs of the text of build.json and the line it must cause. In the last two the first scene is
  // fine, so the pointer has to name the second entry, /scenes/1.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"scenes": []})",
       "$/build.json: /scenes: expected an array of scene names, the boot scene first, got an empty array"},
      {R"({"levels": ["s"]})", "$/build.json: expected an object {\"scenes\": [\"boot\", ...]}, got an object"},
      {R"({"scenes": ["s", "gone"]})",
       "$/build.json: /scenes/1: expected the name of a scene file, there is no $/scenes/gone.json"},
      {R"({"scenes": ["s", "../s"]})",
       "$/build.json: /scenes/1: expected a scene name of letters, digits, space, '_' or '-', got \"../s\""},
  };
  for (const auto& [build, message] : cases) {
    // Created inside the loop, so each build text gets a new folder and the previous one is
    // deleted at the end of its round.
    ContentDir dir;
    dir.Write("build.json", build);
    // The scene "s" exists and is valid, which leaves the build list as the only thing to report.
    dir.Write("scenes/s.json", R"({"objects": []})");
    std::vector<std::string> errors;
    EXPECT_FALSE(Content::Open(dir.root(), types, errors)) << build;
    EXPECT_EQ(errors, std::vector<std::string>{Expand(message, dir.root())}) << build;
  }
  // A folder that does not exist is reported by its bare path, with no file name and no pointer
  // behind it.
  std::vector<std::string> errors;
  EXPECT_FALSE(Content::Open("/nonexistent/content", types, errors));
  EXPECT_EQ(errors, std::vector<std::string>{"/nonexistent/content: expected a content folder, there is none"});
}

// The optional physics.json is read while opening, so a mistake in it stops Open just like one in
// the build list. The rows cover the shape of the table, its keys, the layer names and the pairs
// kept apart.
TEST(LoaderFiles, CollisionLayerTableErrorsStopTheOpen) {
  TypeRegistry types;
  RegisterTestTypes(types);
  // Pairs of the text of physics.json and the beginning of the line it must cause. A repeated name
  // is reported at its second use, so two "Default" entries give /layers/1, and an unknown name in
  // a pair is reported at its place in that pair: /apart/0/1 is the second name of the first pair.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([])",
       "$/physics.json: expected an object {\"layers\": [\"Default\", ...], \"apart\": [[\"A\", \"B\"], ...]}, got an "
       "empty array"},
      {R"({"apart": []})",
       "$/physics.json: /layers: expected an array of 1 to 16 layer names (layer 0 first), got nothing"},
      {R"({"layers": ["Default"], "meet": []})",
       "$/physics.json: /meet: unknown key (expected \"layers\" or \"apart\")"},
      {R"({"layers": ["Default", "Default"]})", "$/physics.json: /layers/1: layer \"Default\" is named twice"},
      {R"({"layers": ["Default", "../x"]})",
       "$/physics.json: /layers/1: expected a layer name of letters, digits, space, '_' or '-', got \"../x\""},
      {R"({"layers": ["Default", "Hitbox"], "apart": [["Hitbox"]]})",
       "$/physics.json: /apart/0: expected a pair of layer names [\"A\", \"B\"], got an array"},
      {R"({"layers": ["Default", "Hitbox"], "apart": [["Hitbox", "Power"]]})",
       "$/physics.json: /apart/0/1: expected a layer named in /layers, got \"Power\""},
  };
  for (const auto& [table, message] : cases) {
    ContentDir dir;
    // The build list and its scene are valid, so the table is the only possible cause of a failed
    // open.
    dir.Write("build.json", R"({"scenes": ["s"]})");
    dir.Write("scenes/s.json", R"({"objects": []})");
    dir.Write("physics.json", table);
    std::vector<std::string> errors;
    EXPECT_FALSE(Content::Open(dir.root(), types, errors)) << table;
    ASSERT_EQ(errors.size(), 1u) << table;
    // Cuts the line to the length of the expected text before comparing, so only its beginning is
    // fixed and more words may follow. The size check above it keeps errors[0] valid.
    EXPECT_EQ(errors[0].substr(0, Expand(message, dir.root()).size()), Expand(message, dir.root())) << table;
  }
}

// Follows a valid table all the way: Open reads it, Install hands it to a world, and the physics
// of that world answers by layer number.
TEST(LoaderFiles, CollisionLayerTableReachesTheWorld) {
  TypeRegistry types;
  RegisterTestTypes(types);
  ContentDir dir;
  dir.Write("build.json", R"({"scenes": ["s"]})");
  dir.Write("scenes/s.json", R"({"objects": []})");
  // A layer's number is its place in the list: Default is 0, Hitbox 1 and Power 2. The pairs
  // therefore keep 1 apart from 0 and 1 apart from itself.
  dir.Write("physics.json",
            R"({"layers": ["Default", "Hitbox", "Power"], "apart": [["Hitbox", "Default"], ["Hitbox", "Hitbox"]]})");
  std::vector<std::string> errors;
  auto content = Content::Open(dir.root(), types, errors);
  ASSERT_TRUE(content) << (errors.empty() ? "" : errors[0]);
  World world(types);
  // Has to run before the checks, since this is the step that carries the table from the content
  // into the world.
  content->Install(world);
  const PhysicsWorld& physics = PhysicsWorld::Of(world);
  EXPECT_FALSE(physics.LayersMeet(1, 0));
  // The pair was written only as Hitbox, Default. This asks the other way round, so a table that
  // stored one direction would fail here.
  EXPECT_FALSE(physics.LayersMeet(0, 1));
  EXPECT_FALSE(physics.LayersMeet(1, 1));
  // Layers meet unless a pair says otherwise. Hitbox and Power are not listed together, and
  // neither are Default or Power with themselves, so these last three all hold.
  EXPECT_TRUE(physics.LayersMeet(1, 2));
  EXPECT_TRUE(physics.LayersMeet(0, 0));
  EXPECT_TRUE(physics.LayersMeet(2, 2));
}
