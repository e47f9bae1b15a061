// The scenes list as the page changes it: new, add, rename and order over build.json, each
// refused whole (nothing written) when it is unsafe, stale or would break the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/edit/EditFixture.h"

namespace {

using edittest::Body;
using edittest::Editor;
using edittest::Json;
namespace fs = std::filesystem;

// Drives the scene list operations over HTTP and compares build.json and the scene files on disk
// with what each operation should leave. Names reads the list from disk, while Op fills in the
// current list version and posts the change. Accepted operations are checked by content and often
// by a full content check, refused ones by finding build.json unchanged. The last test uses the
// plain file save to remove single objects from a scene.
Json Names(const Editor& editor) { return Json::parse(editor.File("build.json"))["scenes"]; }

std::string BuildVersion(const Editor& editor) { return Body(editor.Get("/api/scenes"))["version"].get<std::string>(); }

// The version is fetched anew for each call, so operations can follow one another without passing
// it along. A body that brings its own version keeps it, which is how the stale case gets through.
// The body is taken by value, so the caller's copy stays as it was.
httplib::Result Op(const Editor& editor, const std::string& op, Json body) {
  if (!body.contains("version")) body["version"] = BuildVersion(editor);
  return editor.Post("/api/scenes/" + op, body);
}

TEST(EditSceneOps, RenameMovesTheFileAndRenamesOnlyItsEntry) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string build = editor.File("build.json"), scene = editor.File("scenes/level03.json");
  const auto res = Op(editor, "rename", {{"from", "level03"}, {"to", "canyon"}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_FALSE(fs::exists(editor.content() + "/scenes/level03.json"));
  EXPECT_EQ(editor.File("scenes/canyon.json"), scene);
  std::string expected = build;
  // The quotes are part of the search, so only the whole name matches: 9 characters for "level03"
  // with its quotes. Comparing the complete text afterwards shows that layout and all other
  // entries were left alone.
  expected.replace(expected.find("\"level03\""), 9, "\"canyon\"");
  EXPECT_EQ(editor.File("build.json"), expected);
  // The renamed level still checks clean: its records keep their own names.
  EXPECT_EQ(Body(editor.Get("/api/check"))["problems"].size(), 0u) << editor.Get("/api/check")->body;
}

TEST(EditSceneOps, OrderKeepsTheListsLayoutAndTheStartSceneFirst) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  Json names = Names(editor);
  // Index 0 is the start scene and has to stay there, so the swap begins at 1. It puts level02
  // ahead of level01, which the listing below must show at index 1.
  std::swap(names[1], names[2]);
  const auto res = Op(editor, "order", {{"scenes", names}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(Names(editor), names);
  const auto listed = Body(editor.Get("/api/scenes"))["scenes"];
  EXPECT_EQ(listed[1]["name"], "level02");
  EXPECT_EQ(listed[1]["file"], "scenes/level02.json");
}

TEST(EditSceneOps, NewFromTheSkeletonOrFromALevelIsListedAndChecksClean) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const auto starter = Op(editor, "new", {{"name", "fresh"}});
  ASSERT_TRUE(starter);
  ASSERT_EQ(starter->status, 200) << starter->body;
  // Naming a source level copies it, and the copy gets a records file of its own, checked below.
  // The first operation changed build.json, so this one works only because Op asks for the version
  // again.
  const auto copy = Op(editor, "new", {{"name", "copy2"}, {"from", "level02"}});
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->status, 200) << copy->body;
  const Json names = Names(editor);
  // New scenes go to the end in the order they were made, so the first of the two is now last but
  // one.
  EXPECT_EQ(names[names.size() - 2], "fresh");
  EXPECT_EQ(names.back(), "copy2");
  EXPECT_TRUE(fs::exists(editor.content() + "/scenes/fresh.json"));
  EXPECT_TRUE(fs::exists(editor.content() + "/records/copy2.json"));
  EXPECT_EQ(Body(editor.Get("/api/check"))["problems"].size(), 0u) << editor.Get("/api/check")->body;
}

TEST(EditSceneOps, AnUnlistedSceneFileIsOfferedAndAdded) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  // The file is put on disk behind the server's back while it runs, so the listing has to look at
  // the folder again and cannot rely on what it saw at the start.
  fs::copy_file(editor.content() + "/scenes/level01.json", editor.content() + "/scenes/spare.json");
  EXPECT_EQ(Body(editor.Get("/api/scenes"))["unlisted"], Json::array({"spare"}));
  const auto res = Op(editor, "add", {{"name", "spare"}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(Names(editor).back(), "spare");
  EXPECT_EQ(Body(editor.Get("/api/scenes"))["unlisted"], Json::array());
}

// One request that must fail, with its body kept as JSON text and parsed when the test runs.
struct Refusal {
  const char* name;
  const char* op;
  const char* body;  // without "version": the current one is added
  int status;
  const char* says;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class EditSceneRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EditSceneRefusal, ChangesNothing) {
  const Refusal& c = GetParam();
  Editor editor;
  ASSERT_TRUE(editor.bound());
  fs::create_directory(editor.content() + "/../outside");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // server can follow the link. It is a well-formed scene, which leaves the link's target outside
  // the content folder as the reason to refuse it.
  std::ofstream(editor.content() + "/../outside/evil.json") << "{ \"objects\": [] }";
  fs::create_symlink(editor.content() + "/../outside/evil.json", editor.content() + "/scenes/linked.json");
  const std::string build = editor.File("build.json");
  // Taken after the link is made, so that the link itself does not count as a change in the
  // comparison below.
  const auto before = Body(editor.Get("/api/versions"));
  const auto res = Op(editor, c.op, Json::parse(c.body));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, c.status) << res->body;
  EXPECT_NE(Body(res)["error"].get<std::string>().find(c.says), std::string::npos) << res->body;
  EXPECT_EQ(editor.File("build.json"), build);
  EXPECT_EQ(Body(editor.Get("/api/versions")), before);
  EXPECT_FALSE(fs::exists(editor.content() + "/../evil.json"));
}

// The statuses differ by cause: 409 for an outdated version, 400 for a field of the wrong type,
// and 422 for a well-formed request that the list or the files do not allow. OrderMovingTheStart
// names all 16 scenes with just the first two exchanged, so it passes the test for the same scenes
// and fails on the start scene's place. The cases that name "linked" use the link made in the test
// body.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditSceneRefusal,
    ::testing::Values(
        Refusal{"StaleVersion", "rename", R"({"from": "level01", "to": "x", "version": "0123"})", 409,
                "changed on disk"},
        Refusal{"RenameOntoAListedName", "rename", R"({"from": "level01", "to": "level02"})", 422, "already lists"},
        Refusal{"RenameOntoAnUnlistedFile", "rename", R"({"from": "level01", "to": "linked"})", 422, "linked.json"},
        Refusal{"RenameEscaping", "rename", R"({"from": "level01", "to": "../evil"})", 422, "expected a scene name"},
        Refusal{"RenameTheStartScene", "rename", R"({"from": "boot", "to": "start"})", 422, "start scene"},
        Refusal{"RenameUnknown", "rename", R"({"from": "nowhere", "to": "x"})", 422, "lists no scene"},
        Refusal{"OrderDroppingOne", "order", R"({"scenes": ["boot", "level01"]})", 422, "same scenes"},
        Refusal{"OrderMovingTheStart", "order",
                R"({"scenes": ["level01", "boot", "level02", "level03", "level04", "level05", "level06", "level07",
                   "level08", "level09", "level10", "level11", "level12", "level13", "level14", "level15"]})",
                422, "stays first"},
        Refusal{"AddASymlinkOut", "add", R"({"name": "linked"})", 422, "linked.json"},
        Refusal{"AddMissing", "add", R"({"name": "ghost"})", 422, "ghost.json"},
        Refusal{"AddListed", "add", R"({"name": "level01"})", 422, "already lists"},
        Refusal{"NewOverAListedName", "new", R"({"name": "level01"})", 422, "already lists"},
        Refusal{"NewWithASlash", "new", R"({"name": "a/b"})", 422, "expected a level name"},
        Refusal{"NewFromUnknown", "new", R"({"name": "x", "from": "nowhere"})", 422, "no level scene"},
        Refusal{"NotAString", "new", R"({"name": 5})", 400, "\"name\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditSceneOps, RefusedWithoutTheToken) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string build = editor.File("build.json");
  // The version is current and the origin is the server's own, so the missing cookie is what has
  // to stop this rename.
  const Json body = {{"from", "level01"}, {"to", "x"}, {"version", BuildVersion(editor)}};
  const auto res =
      editor.Post("/api/scenes/rename", body.dump(), {{"Origin", "http://127.0.0.1:" + std::to_string(editor.port())}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403);
  EXPECT_EQ(editor.File("build.json"), build);
}

// A delete from the map sends a removal: the object's line goes and every other byte stays.
TEST(EditSceneOps, ARemovedObjectTakesOnlyItsOwnText) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string file = "scenes/level02.json", before = editor.File(file);
  const Json doc = Json::parse(before);
  // Turns a key and value into a pointer such as "/objects/4". Objects without the key count as
  // having an empty value. If nothing matches, the index equals the array's size and the pointer
  // leads nowhere. The positions come from the text read at the start, so they hold only while the
  // refused saves write nothing.
  const auto indexOf = [&](const std::string& key, const std::string& value) {
    size_t at = 0;
    while (at < doc["objects"].size() && doc["objects"][at].value(key, "") != value) ++at;
    return "/objects/" + std::to_string(at);
  };
  // Asks for the version before each save, so a refusal here comes from the edit and not from an
  // outdated version.
  const auto save = [&](const Json& edits) {
    return editor.Post("/api/file", Json{{"path", file}, {"version", editor.VersionOf(file)}, {"edits", edits}});
  };

  // "remove" must be a boolean. The string "yes" makes the request itself malformed, hence 400 and
  // not the 422 of a content problem.
  const auto malformed = save({{{"pointer", indexOf("name", "void")}, {"remove", "yes"}}});
  ASSERT_TRUE(malformed);
  EXPECT_EQ(malformed->status, 400) << malformed->body;
  // The hero's path names wp1: taking it out would add a problem, so nothing is written.
  const auto dangling = save({{{"pointer", indexOf("id", "wp1")}, {"remove", true}}});
  ASSERT_TRUE(dangling);
  EXPECT_EQ(dangling->status, 422) << dangling->body;
  EXPECT_NE(dangling->body.find("wp1"), std::string::npos) << dangling->body;
  EXPECT_EQ(editor.File(file), before);

  // The whole line, with its indent, comma and newline, is what should vanish. The assertion below
  // keeps a changed level file from reaching erase with npos, which would throw instead of failing
  // with a clear message.
  const std::string line = "    { \"name\": \"void\", \"position\": [-0.5, 1.2, 19.5] },\n";
  ASSERT_NE(before.find(line), std::string::npos);
  const auto res = save({{{"pointer", indexOf("name", "void")}, {"remove", true}}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  std::string expected = before;
  expected.erase(expected.find(line), line.size());
  EXPECT_EQ(editor.File(file), expected);
}

}  // namespace
