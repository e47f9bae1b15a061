// Hostile content: numbers past any range, repeated keys, runaway nesting, things that are not
// files. Each ends in one clear line naming the file and the place, never a crash or a hang.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/engine/data/ContentFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// One row: a content folder that strains a limit, and the lines Check must return for it, in
// order.
struct LimitCase {
  const char* name;
  std::map<std::string, std::string> files;  // scenes/s.json is the only scene
  std::vector<std::string> expected;         // "$" stands for the content folder
  // When set, only the first lines are compared, as many as `expected` holds. Long chains use it,
  // where one broken link makes a line for referrer after referrer.
  bool thenCascade = false;                  // more lines follow: each referrer of the broken file
};

// Repeats `open`, puts `inner` in the middle and repeats `close`: Nested(2, "[", "", "]") is
// "[[]]". With empty `inner` and `close` it simply repeats a text, which the table uses to build
// long pointers. A depth of 0 gives `inner` alone. It loops rather than calling itself, so a depth
// of 100000 costs no stack.
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// `depth` objects, each the only child of the one above it.
std::string ChildChain(int depth) {
  // The leaf counts as one of the objects, so there are depth - 1 wrappers around it:
  // ChildChain(3) is n, n, leaf. Each close ends the children array first and then its object.
  return Nested(depth - 1, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}");
}

// The pointer from an object down to the one `depth` generations below it: 2 gives
// /children/0/children/0, and 0 gives an empty text.
std::string ChildPointer(int depth) {
  std::string p;
  for (int i = 0; i < depth; ++i) p += "/children/0";
  return p;
}

// The table's depths are chosen around two limits. Objects may lie 32 deep: in
// DeepChildrenThroughTemplates the instance is the 16th object down and Tower brings 20, so its
// last would be the 35th, although each file is within bounds by itself. Default values count too:
// a Walker's pace starts at 0, outside [0.5, 10], so leaving it out is reported where the object
// is placed, while the template file that leaves it out gets no line.
std::vector<LimitCase> Cases() {
  std::map<std::string, std::string> templateChain = {{"scenes/s.json", R"({"objects": [{"template": "T0"}]})"}};
  // Template T0 contains T1, which contains T2, and so on up to T39. T0 to T31 are the 32 allowed,
  // so the line falls on T31, where T32 would be added.
  for (int i = 0; i < 40; ++i)
    templateChain["templates/T" + std::to_string(i) + ".json"] =
        R"({"children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})";
  std::string records = "{";
  // The same chain within one file: r0 refers to r1 and so on. The records r0 to r31 make 32, so
  // the link from r31 to r32 is the one refused. The comma goes in front of every record but the
  // first.
  for (int i = 0; i < 40; ++i)
    records += (i ? ", " : "") + std::string("\"r") + std::to_string(i) + R"(": {"next": {"asset": "recs/r)" +
               std::to_string(i + 1) + "\"}}";
  // The last record refers to nothing, so the chain ends properly and its length is the only thing
  // wrong with it.
  records += R"(, "r40": {}})";
  // Nesting counts every array and object. In DeepArrays the outermost array of counts is level 6,
  // after the root, objects, the object, components and the component, so 59 steps further is
  // level 65, the first past 64. In DeepChildrenInOneFile the top object is level 3 and each child
  // adds an array and an object: 3 + 2 * 31 is 65 again. The columns in the number rows point at
  // the number's first character.
  return {
      {"NumberPastDoubleRange",
       {{"scenes/s.json", R"({"objects": [{"id": "a", "components": [{"type": "Mover", "speed": 1e400}]}]})"}},
       {"$/scenes/s.json: /objects/0/components/0/speed: expected a number within double range, got 1e400 "
        "(line 1, column 68)"}},
      {"NumberPastRangeInAnArray",
       {{"scenes/s.json", R"({"objects": [{"position": [0, -1e999, 0]}]})"}},
       {"$/scenes/s.json: /objects/0/position/1: expected a number within double range, got -1e999 (line 1, column "
        "31)"}},
      {"DuplicateKeys",
       {{"scenes/s.json",
         R"({"objects": [{"name": "a", "components": [{"type": "Mover", "speed": 1, "speed": 2}], "name": "b"}]})"}},
       {"$/scenes/s.json: /objects/0/components/0/speed: expected each key once in an object, got \"speed\" again",
        "$/scenes/s.json: /objects/0/name: expected each key once in an object, got \"name\" again"}},
      {"DeepArrays",
       {{"scenes/s.json",
         R"({"objects": [{"components": [{"type": "Mover", "counts": )" + Nested(100000, "[", "", "]") + "}]}]}"}},
       {"$/scenes/s.json: /objects/0/components/0/counts" + ChildPointer(0) + Nested(59, "/0", "", "") +
        ": expected at most 64 levels of nested arrays and objects, got deeper nesting"}},
      {"DeepChildrenInOneFile",
       {{"scenes/s.json", R"({"objects": [)" + ChildChain(40) + "]}"}},
       {"$/scenes/s.json: /objects/0" + ChildPointer(31) +
        ": expected at most 64 levels of nested arrays and objects, got deeper nesting"}},
      {"DeepChildrenThroughTemplates",
       {{"templates/Tower.json", ChildChain(20)},
        {"scenes/s.json",
         R"({"objects": [)" + Nested(15, R"({"children": [)", R"({"template": "Tower"})", "]}") + "]}"}},
       {"$/scenes/s.json: /objects/0" + ChildPointer(15) +
        "/template: expected at most 32 levels of objects one below another (children and template instances), "
        "got deeper nesting"}},
      {"LongTemplateChain",
       templateChain,
       {"$/templates/T31.json: /children/0/template: expected templates nested at most 32 deep, got a longer chain "
        "from \"T0\" to \"T32\"",
        "$/templates/T30.json: /children/0/template: expected a valid template, \"T31\" has errors "
        "(templates/T31.json)"},
       true},
      {"LongAssetChain",
       {{"records/recs.json", records},
        {"scenes/s.json", R"({"objects": [{"components": [{"type": "Mover", "record": {"asset": "recs/r0"}}]}]})"}},
       {"$/records/recs.json: /r31/next/asset: expected assets that refer to one another at most 32 deep, got a "
        "longer chain at \"recs/r32\""},
       true},
      {"RangedFieldsAsWritten",
       {{"scenes/s.json", R"({"objects": [{"components": [{"type": "Walker", "pace": 2, "laps": 2147483647},
                                                          {"type": "Walker", "pace": 0.1}]}]})"}},
       {"$/scenes/s.json: /objects/0/components/0/laps: expected an integer in [0, 10], got 2147483647",
        "$/scenes/s.json: /objects/0/components/1/pace: expected a number in [0.5, 10], got 0.1"}},
      {"RangedFieldLeftAtItsDefault",
       {{"templates/W.json", R"({"components": [{"type": "Walker", "laps": 3}]})"},
        {"scenes/s.json", R"({"objects": [{"template": "W"}, {"components": [{"type": "Walker", "laps": 2}]}]})"}},
       {"$/scenes/s.json: /objects/0: Walker pace is 0 (not set); expected a number in [0.5, 10]",
        "$/scenes/s.json: /objects/1/components/0: Walker pace is 0 (not set); expected a number in [0.5, 10]"}},
      {"RequiredReferenceAndNullEntries",
       {{"templates/L.json", R"({"components": [{"type": "Leash"}]})"},
        {"scenes/s.json", R"({"objects": [{"id": "a", "components": [{"type": "Leash", "to": "#a"},
                                                                     {"type": "Leash", "to": null},
                                                                     {"type": "Mover", "path": ["#a", null]}]},
                                          {"template": "L"}]})"}},
       {"$/scenes/s.json: /objects/0/components/1/to: Leash to is not set; expected a reference",
        "$/scenes/s.json: /objects/0/components/2/path: Mover path entry 1 is null; expected a reference",
        "$/scenes/s.json: /objects/1: Leash to is not set; expected a reference"}},
      {"SchemaLinkAcceptedOnlyAtTheTop",
       {{"scenes/s.json",
         R"({"$schema": "../../build/schema/scene.schema.json", "objects": [{"name": "a", "$schema": "x"}]})"},
        {"templates/T.json", R"({"$schema": 5})"}},
       {"$/scenes/s.json: /objects/0/$schema: unknown key (expected one of: id, name, tag, active, position, rotation, "
        "scale, components, children, template, set)",
        "$/templates/T.json: /$schema: expected the path or URL of a JSON schema, got 5"}},
  };
}

std::string Expand(std::string text, const std::string& root) {
  // Here the mark is the bare "$", so the schema key has to be left out by hand: it is recognised
  // by the quote or colon behind it, eight characters in all. A search that starts past the end of
  // the text finds nothing, which ends the loop.
  for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + root.size()))
    if (text.compare(at, 8, "$schema\"") != 0 && text.compare(at, 8, "$schema:") != 0) text.replace(at, 1, root);
  return text;
}

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// Each row gets its own registry and folder, as GoogleTest builds the fixture anew for every
// parameter.
class LoaderLimits : public ::testing::TestWithParam<LimitCase> {
 protected:
  void SetUp() override { RegisterTestTypes(types); }
  TypeRegistry types;
  ContentDir dir;
};

}  // namespace

TEST_P(LoaderLimits, ReportsOneClearLinePerFault) {
  const LimitCase& c = GetParam();
  dir.Write("build.json", R"({"scenes": ["s"]})");
  dir.WriteAll(c.files);
  std::vector<std::string> errors;
  auto content = Content::Open(dir.root(), types, errors);
  // These limits concern scenes, templates and records, so opening still has to succeed and the
  // lines come from Check.
  ASSERT_TRUE(content) << (errors.empty() ? "" : errors[0]);
  std::vector<std::string> expected;
  for (const auto& e : c.expected) expected.push_back(Expand(e, dir.root()));
  std::vector<std::string> found = content->Check();
  // Cuts only a list that is longer than expected. A shorter one stays as it is and fails the
  // comparison, so a row with thenCascade still needs all of its own lines.
  if (c.thenCascade && found.size() > expected.size()) found.resize(expected.size());
  EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderLimits, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Something other than a readable JSON file where one should be: say what is there, and
// never open a pipe (that would wait forever for a writer).
TEST(LoaderFiles, SaysWhatIsThereInsteadOfAFile) {
  // Goes through three stages in one folder: scenes that are no files stop Open, templates and
  // records that are no files are left to Check, and at the end the root and build.json themselves
  // are the wrong kind of thing.
  TypeRegistry types;
  RegisterTestTypes(types);
  ContentDir dir;
  const std::string& root = dir.root();
  dir.Write("build.json", R"({"scenes": ["s", "pipe", "folder"]})");
  dir.Write("scenes/s.json", R"({"objects": [{"template": "Pipe"}, {"template": "Folder"},
      {"components": [{"type": "Mover", "record": {"asset": "dir/a"}}]}]})");
  // The lines below depend on the pipe being there, so the test ends at once if it cannot be made.
  ASSERT_EQ(mkfifo((root + "/scenes/pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directories(root + "/scenes/folder.json");
  std::filesystem::create_directories(root + "/templates/Folder.json");
  ASSERT_EQ(mkfifo((root + "/templates/Pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directories(root + "/records/dir.json");
  std::vector<std::string> errors;
  // Both wrong scenes are reported in one go, by their places 1 and 2 in the list. The templates
  // and the record folder are not mentioned yet, as Open does not get to them.
  EXPECT_FALSE(Content::Open(root, types, errors));
  EXPECT_EQ(errors, (std::vector<std::string>{root + "/build.json: /scenes/1: expected the name of a scene file, " +
                                                  root + "/scenes/pipe.json is a named pipe (FIFO)",
                                              root + "/build.json: /scenes/2: expected the name of a scene file, " +
                                                  root + "/scenes/folder.json is a directory"}));

  // Drops the two wrong scenes from the list, so that Open succeeds and Check can reach what the
  // scene refers to.
  dir.Write("build.json", R"({"scenes": ["s"]})");
  errors.clear();
  auto content = Content::Open(root, types, errors);
  ASSERT_TRUE(content);
  // Each wrong thing shows up twice: first at the place in the scene that refers to it, then as an
  // entry of its own folder, with templates before records.
  EXPECT_EQ(content->Check(),
            (std::vector<std::string>{
                root + "/scenes/s.json: /objects/0/template: expected the name of a template, " + root +
                    "/templates/Pipe.json is a named pipe (FIFO)",
                root + "/scenes/s.json: /objects/1/template: expected the name of a template, " + root +
                    "/templates/Folder.json is a directory",
                root + "/scenes/s.json: /objects/2/components/0/record/asset: expected an asset of Record, " + root +
                    "/records/dir.json is a directory",
                root + "/templates/Folder.json: expected a JSON file, got a directory",
                root + "/templates/Pipe.json: expected a JSON file, got a named pipe (FIFO)",
                root + "/records/dir.json: expected a JSON file, got a directory"}));

  const std::vector<std::pair<std::string, std::string>> roots = {
      {root + "/build.json", "expected a content folder, got a file"},
      {root + "/nothing", "expected a content folder, there is none"}};
  for (const auto& [path, message] : roots) {
    // The vector is used again for each call, so it is emptied first and holds the lines of one
    // call only.
    errors.clear();
    EXPECT_FALSE(Content::Open(path, types, errors));
    EXPECT_EQ(errors, std::vector<std::string>{path + ": " + message});
  }
  // The file has to go first, because a directory cannot be created under a name that a file still
  // holds.
  std::filesystem::remove(root + "/build.json");
  std::filesystem::create_directories(root + "/build.json");
  errors.clear();
  EXPECT_FALSE(Content::Open(root, types, errors));
  EXPECT_EQ(errors, std::vector<std::string>{root + "/build.json: expected a JSON file, got a directory"});
}

TEST(LoaderFiles, UnreadableFileIsReportedAsSuch) {
  // Permission bits do not stop root from reading, so the file would open normally and there would
  // be nothing to report.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TypeRegistry types;
  RegisterTestTypes(types);
  ContentDir dir;
  dir.Write("build.json", R"({"scenes": ["s"]})");
  dir.Write("scenes/s.json", R"({"objects": []})");
  // Comes after the write, which needs the permission itself. Deleting a file depends on its
  // folder's permissions, so the cleanup of `dir` still works.
  chmod((dir.root() + "/scenes/s.json").c_str(), 0);
  std::vector<std::string> errors;
  EXPECT_FALSE(Content::Open(dir.root(), types, errors));
  ASSERT_EQ(errors.size(), 1u);
  // Looks only for the reason within the line. The words in parentheses are the system's own text
  // for a refused access.
  EXPECT_NE(errors[0].find("s.json is a file that cannot be read (Permission denied)"), std::string::npos) << errors[0];
}
