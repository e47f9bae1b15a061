// The JSON Schema the game writes for editors accepts every shipped content file and refuses
// what the loader refuses, checked with a JSON Schema validator of its own (python3-jsonschema).
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/engine/services/TempDir.h"
#include "tests/support/TextFile.h"

namespace {

namespace fs = std::filesystem;

// FF_TEST_CONTENT replaces the source tree's content folder; set but empty, it counts as unset.
std::string ShippedContent() {
  const char* dir = std::getenv("FF_TEST_CONTENT");
  return dir && *dir ? dir : std::string(FF_SOURCE_DIR) + "/content";
}

// A status of -1 means the command could not be started.
struct Result {
  int status = -1;
  std::string output;
};

// Error output is merged into the captured text, so a failing expectation can print what the
// command complained about.
Result Shell(const std::string& command) {
  Result r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // The pipe is read to its end before pclose waits for the child; a child with more output than
  // the pipe holds would otherwise stay blocked on writing.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int raw = pclose(p);
  // A signal is reported as 128 plus its number, as shells do: signal 9 gives 137, which no test
  // here mistakes for the validator's 0 or 1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return r;
}

// The paths are put between single quotes, so they may hold spaces but must not hold a single
// quote themselves.
std::string Validate(const std::string& schemaDir, const std::string& content) {
  return "python3 '" + std::string(FF_SOURCE_DIR) + "/tests/content/check_schema.py' '" + schemaDir + "' '" + content +
         "'";
}

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  testsupport::ReplaceInFile(path, from, to);
}

// Each test gets its own folder and runs the game twice to fill it. "schema" is written with
// knowledge of the shipped content's names and "plain" without any content, so the tests can tell
// a wrong name from a wrong shape.
class SchemaFiles : public ::testing::Test {
 protected:
  // The schema of the shipped content (as every build writes it), and the one of no content.
  void SetUp() override {
    const Result r = Shell(std::string(FF_FREEZEFRAME) + " schema --json-schema '" + (dir / "schema") +
                           "' --content '" + ShippedContent() + "'");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to validate
    // against schemas that were not written.
    ASSERT_EQ(r.status, 0) << r.output;
    const Result plain = Shell(std::string(FF_FREEZEFRAME) + " schema --json-schema '" + (dir / "plain") + "'");
    ASSERT_EQ(plain.status, 0) << plain.output;
  }
  engine::test::TempDir dir;
};

}  // namespace

TEST_F(SchemaFiles, OneSchemaPerContentFileKind) {
  // Only the presence of these kinds is required; a further schema in the folder does not fail the
  // test.
  for (const char* name : {"scene", "template", "build", "records", "animations", "sprites", "audio", "look", "poses"})
    EXPECT_TRUE(fs::exists(dir / ("schema/" + std::string(name) + ".schema.json"))) << name;
}

TEST_F(SchemaFiles, EveryShippedFileValidates) {
  for (const char* schema : {"schema", "plain"}) {
    const Result r = Shell(Validate(dir / schema, ShippedContent()));
    EXPECT_EQ(r.status, 0) << schema << "\n" << r.output;
  }
}

// Names that only the content makes wrong: a template, a set key of a template's copy, an asset
// key, a scene and a controller the folder does not have. The schema of no content lets them all through.
TEST_F(SchemaFiles, TheContentsSchemaOffersItsOwnNames) {
  // The mistakes go into a copy, because the shipped files are read by other tests too.
  const std::string copy = dir / "content";
  fs::copy(ShippedContent(), copy, fs::copy_options::recursive);
  Replace(copy + "/scenes/level01.json", "\"template\": \"Hostage\"", "\"template\": \"Hostag\"");
  // One of the two added keys is right and one is wrong. The head must pass while the nose is
  // refused, which shows that the keys are checked one by one against what the hero's copy holds.
  Replace(copy + "/scenes/level01.json", "\"set\": { \"PlayerController\": {",
          "\"set\": { \"hero/head:SkinnedMeshRenderer\": {}, \"hero/nose:Animator\": {}, \"PlayerController\": {");
  Replace(copy + "/templates/LevelDirector.json", "{ \"asset\": \"hero/levelStart\" }",
          "{ \"asset\": \"hero/levelBegin\" }");
  // The expected error points at /scenes/1: array positions count from 0, so that is the second
  // scene of the build.
  Replace(copy + "/build.json", "\"level01\"", "\"level1\"");
  Replace(copy + "/look.json", "\"level01\": {", "\"level1\": {");
  Replace(copy + "/animations/poses/hero.json", "\"hero/normal\": {", "\"hero/norml\": {");
  const Result r = Shell(Validate(dir / "schema", copy));
  // Python also exits with 1 on an uncaught exception, so the status alone proves little; the
  // expected lines below tie it to the planted mistakes.
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* line :
       {"/template: 'Hostag' is not one of ['",
        "scenes/level01.json: /objects/6/set: Additional properties are not allowed "
        "('hero/nose:Animator' was unexpected)",
        "/controller/asset: 'hero/levelBegin' is not one of ['", "build.json: /scenes/1: 'level1' is not one of ['",
        "look.json: /scenes: 'level1' is not one of ['",
        "animations/poses/hero.json: /controllers: 'hero/norml' is not one of ['"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // The head's renderer is a key the hero's copy has.
  EXPECT_EQ(r.output.find("'hero/head:SkinnedMeshRenderer' was unexpected"), std::string::npos) << r.output;
  // The same altered copy passes here, so each planted mistake is wrong only as a name and the
  // files keep a valid shape.
  const Result plain = Shell(Validate(dir / "plain", copy));
  EXPECT_EQ(plain.status, 0) << plain.output;
}

// The mistakes here are mostly of shape: unknown fields and numbers out of range, beside one
// unknown tag. All are planted at once and each must be reported, so one error must not hide the
// others.
TEST_F(SchemaFiles, RefuseWhatTheLoaderRefuses) {
  const std::string copy = dir / "content";
  fs::copy(ShippedContent(), copy, fs::copy_options::recursive);
  Replace(copy + "/records/level01.json", "\"idToma\": 1,", "\"idToma\": 1, \"idTomo\": 2,");
  // The largest count allowed is 20, so 100 is refused; likewise the height of 30 set further down
  // exceeds its maximum of 10.
  Replace(copy + "/records/level01.json", "\"instances\": 1,", "\"instances\": 100,");
  Replace(copy + "/scenes/level01.json", "\"template\": \"Hero\"", "\"template\": \"Hero\", \"colour\": 3");
  Replace(copy + "/build.json", "\"scenes\"", "\"levels\": [], \"scenes\"");
  Replace(copy + "/scenes/level02.json", "\"tag\": \"Path\"", "\"tag\": \"Pth\"");
  // Here the known field is renamed rather than a new one added, and the error must name the
  // misspelt field within its component.
  Replace(copy + "/scenes/level03.json", "{ \"type\": \"GizmosSphere\", \"color\"",
          "{ \"type\": \"GizmosSphere\", \"colour\"");
  Replace(copy + "/look.json", "\"mask\": true},", "\"mask\": true, \"colour\": \"#FFFFFF\"},");
  Replace(copy + "/look.json", "\"height\": 1.3,", "\"height\": 30,");
  Replace(copy + "/animations/poses/hero.json", "{\"t\": 0, \"pose\": \"stand\"}",
          "{\"t\": 0, \"pose\": \"stand\", \"elbow\": 3}");
  const Result r = Shell(Validate(dir / "schema", copy));
  EXPECT_EQ(r.status, 1) << r.output;
  for (const char* line :
       {"records/level01.json: /stop1-laser: Additional properties are not allowed ('idTomo'",
        "records/level01.json: /stop1-laser/instances: 100 is greater than the maximum of 20",
        "scenes/level01.json: /objects/", "build.json: : Additional properties are not allowed", "'Pth' is not one of",
        "/components/0: Additional properties are not allowed ('colour' was unexpected)",
        "look.json: /figures/hero: Additional properties are not allowed ('colour' was unexpected)",
        "look.json: /figures/hulk/height: 30 is greater than the maximum of 10",
        "animations/poses/hero.json: /controllers/hero/normal/idle/0: Additional properties are not allowed ('elbow'"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // The component's schema is the one its "type" names, so the error is about the field.
  EXPECT_EQ(r.output.find("is not valid under any of the given schemas"), std::string::npos) << r.output;
}
