// A stop button is a record in a records file named by the scene's director: the two files are
// saved as one change, checked together, and refused together.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/edit/EditFixture.h"

namespace {

using edittest::Body;
using edittest::Editor;
using edittest::Json;

// Saves a records file and a scene file through one request and checks that either both change or
// neither does. RecordEdit and SceneEdit build the two halves, each with the version the server
// gives at that moment, and the tests send them alone, together, or with one thing spoiled. After
// a refusal both files are compared with the text read beforehand.
const std::string kScene = "scenes/level02.json", kRecords = "records/level02.json";

// A new wrong option for stop 1: its record and the director's entry naming it.
Json RecordEdit(const Editor& editor) {
  const Json record = {{"idEvento", 1},
                       {"idToma", 4},
                       {"correctChoise", false},
                       {"ButtonType", true},
                       {"main", {{"asset", "buttons/dance"}}},
                       {"instances", 1},
                       {"nombre", "Wave"},
                       {"clipName", "nothing"}};
  // The pointer names a new key at the top of the records file, so the edit adds a record and
  // replaces none.
  return {{"path", kRecords},
          {"version", editor.VersionOf(kRecords)},
          {"edits", {{{"pointer", "/stop1-wave"}, {"value", record}}}}};
}

// The "-" at the end of the pointer means the place after the last array element, so the entry is
// appended. Its asset, "level02/stop1-wave", joins the records file's name and the key that
// RecordEdit adds.
Json SceneEdit(const Editor& editor) {
  return {
      {"path", kScene},
      {"version", editor.VersionOf(kScene)},
      {"edits", {{{"pointer", "/objects/0/set/Gameplay/lstEventos/-"}, {"value", {{"asset", "level02/stop1-wave"}}}}}}};
}

TEST(EditSaveFiles, ARecordAndTheSceneNamingItSaveTogether) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string scene = editor.File(kScene), records = editor.File(kRecords);
  // Either half alone leaves a dangling name, so each is refused on its own.
  for (const Json& half : {RecordEdit(editor), SceneEdit(editor)}) {
    const auto alone = editor.Post("/api/files", Json{{"files", {half}}});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->status, 422) << alone->body;
  }
  EXPECT_EQ(editor.File(kScene), scene);
  EXPECT_EQ(editor.File(kRecords), records);

  const auto both = editor.Post("/api/files", Json{{"files", {RecordEdit(editor), SceneEdit(editor)}}});
  ASSERT_TRUE(both);
  ASSERT_EQ(both->status, 200) << both->body;
  EXPECT_EQ(Body(both)["files"][0]["changed"], true);
  // The answers come in the order of the request, so index 1 is the scene. Its version must equal
  // the one now served, or the page's next save would be refused as stale.
  EXPECT_EQ(Body(both)["files"][1]["version"], editor.VersionOf(kScene));
  EXPECT_NE(editor.File(kRecords).find("\"stop1-wave\""), std::string::npos);
  EXPECT_EQ(Body(editor.Get("/api/check"))["problems"].size(), 0u) << editor.Get("/api/check")->body;
}

struct Refusal {
  const char* name;
  int status;
  const char* says;
  // Changes the valid pair in place before it is sent. A plain function pointer is enough because
  // the lambdas below capture nothing.
  void (*spoil)(Json& files);
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class EditSaveFilesRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EditSaveFilesRefusal, WritesNeitherFile) {
  const Refusal& c = GetParam();
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string scene = editor.File(kScene), records = editor.File(kRecords);
  // Both elements are objects, so nlohmann::json reads the braces as an array and not as a key
  // with its value. Index 0 is the records file and index 1 the scene, which the cases rely on.
  Json files = {RecordEdit(editor), SceneEdit(editor)};
  c.spoil(files);
  const auto res = editor.Post("/api/files", Json{{"files", files}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, c.status) << res->body;
  EXPECT_NE(res->body.find(c.says), std::string::npos) << res->body;
  EXPECT_EQ(editor.File(kScene), scene);
  EXPECT_EQ(editor.File(kRecords), records);
}

// Most cases spoil one half and leave the other valid, so a server that wrote files one by one
// would be caught with the good half on disk. NamedTwice instead replaces the scene's edit with a
// copy of the records edit.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditSaveFilesRefusal,
    ::testing::Values(Refusal{"OneStale", 409, "changed on disk", [](Json& f) { f[1]["version"] = "0123"; }},
                      Refusal{"OneEscaping", 403, "", [](Json& f) { f[1]["path"] = "../outside.json"; }},
                      Refusal{"OneNotJsonFile", 403, ".json", [](Json& f) { f[0]["path"] = "look.txt"; }},
                      Refusal{"NamedTwice", 400, "named twice", [](Json& f) { f[1] = f[0]; }},
                      Refusal{"AnEditThatMissesItsPlace", 400, "/objects/999",
                              [](Json& f) { f[1]["edits"][0]["pointer"] = "/objects/999/name"; }},
                      Refusal{"AddsAProblem", 422, "content problem",
                              [](Json& f) { f[0]["edits"][0]["value"]["clipName"] = "no such clip"; }},
                      Refusal{"NoFiles", 400, "1 to 8", [](Json& f) { f = Json::array(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
