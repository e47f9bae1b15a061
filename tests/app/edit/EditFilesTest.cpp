// The content API: paths stay in the content folder, writes are checked, refused when stale and
// kept whole, and the check and the change poll say what the page needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/edit/AtomicWrite.h"
#include "tests/app/edit/EditFixture.h"

namespace {

using edittest::Body;
using edittest::Editor;
using edittest::Json;
namespace fs = std::filesystem;

// Sends requests to the editor's content API and compares the status, the answer and the files on
// disk afterwards. Each test makes its own Editor and stops at once if it is not bound. A write
// carries the version its sender last read, with either a whole text or a list of edits by
// pointer; it is answered 200 when accepted, 403 for a path, 409 for a stale version, 413 for size
// and 422 for content. Several tests rely on this level's text holding "fieldOfView": 60 in the
// first component of object 4.
const char kLevel[] = "scenes/level01.json";

// A URL is percent-decoded on arrival but a JSON body is not, so each row needs the path in both
// forms to aim the read and the write at the same place.
struct EscapeCase {
  const char* name;
  const char* path;  // as sent in the URL (so still percent-encoded) and, decoded, in a write's body
  const char* decoded;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EditPathEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EditPathEscape, NeitherReadsNorWritesOutsideTheContent) {
  const EscapeCase& c = GetParam();
  Editor editor;
  ASSERT_TRUE(editor.bound());
  // What an escape would reach: a file beside the content folder, and one through symlinks.
  const std::string outside = editor.dir() / "outside.json";
  apptest::WriteFile(outside, "{ \"secret\": 1 }\n");
  // Three ways out by link: to a file that exists, to the folder above the content, and to a file
  // that does not exist yet, which a write through the link would create.
  ASSERT_EQ(::symlink(outside.c_str(), (editor.content() + "/scenes/leak.json").c_str()), 0);
  ASSERT_EQ(::symlink(editor.dir().path().c_str(), (editor.content() + "/up").c_str()), 0);
  ASSERT_EQ(::symlink((editor.dir() / "x.json").c_str(), (editor.content() + "/scenes/gone.json").c_str()), 0);

  const auto read = editor.Get(std::string("/api/file?path=") + c.path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 403) << read->body;
  // The marker word from the outside file must not slip out in the text of the refusal either.
  EXPECT_EQ(read->body.find("secret"), std::string::npos);

  // An empty version claims the file is new, and "any" is no version the server handed out. Both
  // must give 403 and not 409, so the path is judged whatever the version says.
  for (const char* version : {"", "any"}) {
    const Json write = {{"path", c.decoded}, {"version", version}, {"text", "{ \"objects\": [] }"}};
    const auto wrote = editor.Post("/api/file", write);
    ASSERT_TRUE(wrote);
    EXPECT_EQ(wrote->status, 403) << wrote->body;
  }
  EXPECT_EQ(apptest::ReadFile(outside), "{ \"secret\": 1 }\n");
  // This is the target of both the dangling link and up/x.json, so it would appear here if either
  // write had followed its link.
  EXPECT_FALSE(fs::exists(editor.dir() / "x.json"));
}

// In DoubleEncoded, %252e decodes once to %2e, and that text must be refused as it stands, not
// decoded again into a dot. The last two rows stay inside the folder but name a backup and a
// sound, which this API does not serve.
INSTANTIATE_TEST_SUITE_P(
    Paths, EditPathEscape,
    ::testing::Values(EscapeCase{"DotDot", "../outside.json", "../outside.json"},
                      EscapeCase{"DotDotInside", "scenes/../../outside.json", "scenes/../../outside.json"},
                      EscapeCase{"Absolute", "/etc/passwd", "/etc/passwd"},
                      EscapeCase{"EncodedDotDot", "%2e%2e%2foutside.json", "../outside.json"},
                      EscapeCase{"EncodedSlash", "scenes%2f..%2f..%2foutside.json", "scenes/../../outside.json"},
                      EscapeCase{"DoubleEncoded", "%252e%252e%252foutside.json", "%2e%2e%2foutside.json"},
                      EscapeCase{"Backslash", "..%5coutside.json", "..\\outside.json"},
                      EscapeCase{"SymlinkedFile", "scenes/leak.json", "scenes/leak.json"},
                      EscapeCase{"SymlinkedFolder", "up/outside.json", "up/outside.json"},
                      EscapeCase{"SymlinkedFolderNewFile", "up/x.json", "up/x.json"},
                      EscapeCase{"DanglingSymlink", "scenes/gone.json", "scenes/gone.json"},
                      EscapeCase{"HiddenBackup", "scenes/.level01.json.bak", "scenes/.level01.json.bak"},
                      EscapeCase{"NotJson", "audio/laser.wav", "audio/laser.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditWrite, AnOversizedBodyIsRefusedUnread) {
  // The limit is 64 << 10 = 65536 bytes. The text below adds 80 << 10 = 81920 spaces, so it is
  // over the limit whatever the level's own size.
  Editor editor(64 << 10);
  ASSERT_TRUE(editor.bound());
  const std::string before = editor.File(kLevel);
  // The version is current and trailing spaces are valid JSON, which leaves the size as the only
  // ground for refusal.
  const Json write = {
      {"path", kLevel}, {"version", editor.VersionOf(kLevel)}, {"text", before + std::string(80 << 10, ' ')}};
  const auto res = editor.Post("/api/file", write);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_NE(Body(res)["error"].get<std::string>().find("limit of 65536 bytes"), std::string::npos) << res->body;
  EXPECT_EQ(editor.File(kLevel), before);
}

TEST(EditWrite, AStaleWriteIsRefusedAndTheChangeOnDiskKept) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  // Taken before the file changes below, which is what makes the later write stale.
  const std::string read = editor.VersionOf(kLevel);
  // A text editor or git changes the file after the page read it.
  std::string other = editor.File(kLevel);
  // 17 is the length of "fieldOfView": 60 with its quotes, so just that pair is swapped.
  other.replace(other.find("\"fieldOfView\": 60"), 17, "\"fieldOfView\": 55");
  apptest::WriteFile(editor.content() + "/" + kLevel, other);

  // Touches another field than the change on disk did. The write is refused all the same, since
  // the version covers the whole file and nothing is merged.
  const Json edit = {{"pointer", "/objects/4/position"}, {"value", {0, 5, -7}}};
  const auto res = editor.Post("/api/file", Json{{"path", kLevel}, {"version", read}, {"edits", {edit}}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 409);
  EXPECT_NE(Body(res)["error"].get<std::string>().find("changed on disk since the editor read it"), std::string::npos);
  EXPECT_EQ(Body(res)["version"], editor.VersionOf(kLevel)) << "the answer names the version now on disk";
  EXPECT_EQ(editor.File(kLevel), other);

  // A new file is written only while it still does not exist.
  const auto clash = editor.Post("/api/file", Json{{"path", kLevel}, {"version", ""}, {"text", other}});
  ASSERT_TRUE(clash);
  EXPECT_EQ(clash->status, 409);
}

// One edit of the level's text, as a find and replace, with the refusal it must bring. The find
// text has to occur in the level, or the replace throws before anything is sent.
struct BadWriteCase {
  const char* name;
  const char* find;
  const char* replace;
  int status;
  const char* says;
  const char* pointer;  // of the problem the check reports, "" for none
};
void PrintTo(const BadWriteCase& c, std::ostream* os) { *os << c.name; }

class EditBadWrite : public ::testing::TestWithParam<BadWriteCase> {};

TEST_P(EditBadWrite, IsRefusedWithTheReasonAndNothingWritten) {
  const BadWriteCase& c = GetParam();
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string before = editor.File(kLevel);
  std::string text = before;
  text.replace(text.find(c.find), std::string(c.find).size(), c.replace);
  // Sent with the current version, so the refusal can only come from the text.
  const auto res =
      editor.Post("/api/file", Json{{"path", kLevel}, {"version", editor.VersionOf(kLevel)}, {"text", text}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, c.status);
  const Json body = Body(res);
  EXPECT_NE(body["error"].get<std::string>().find(c.says), std::string::npos) << res->body;
  // An empty pointer skips these checks. The ASSERTs come first because the lines after them index
  // the list.
  if (*c.pointer) {
    ASSERT_TRUE(body.contains("problems")) << res->body;
    ASSERT_FALSE(body["problems"].empty());
    EXPECT_EQ(body["problems"][0]["file"], kLevel);
    EXPECT_EQ(body["problems"][0]["pointer"], c.pointer);
  }
  EXPECT_EQ(editor.File(kLevel), before);
  // No backup may appear either: a refused write leaves nothing beside the file.
  EXPECT_FALSE(fs::exists(BackupPathOf(editor.content() + "/" + kLevel)));
}

// The first row is not JSON at all. The second is valid JSON of the wrong type for its field. The
// third repeats a key, which many JSON parsers take without a word, keeping one of the two values.
INSTANTIATE_TEST_SUITE_P(
    Writes, EditBadWrite,
    ::testing::Values(BadWriteCase{"NotJson", "\"fieldOfView\": 60 }", "\"fieldOfView\": 60,, }", 422,
                                   "expected valid JSON", ""},
                      BadWriteCase{"WrongFieldType", "\"fieldOfView\": 60", "\"fieldOfView\": \"wide\"", 422,
                                   "would add 1 content problem", "/objects/4/components/0/fieldOfView"},
                      BadWriteCase{"DuplicateKey", "\"fieldOfView\": 60", "\"fieldOfView\": 60, \"fieldOfView\": 50",
                                   422, "content problem", "/objects/4/components/0/fieldOfView"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes twice to show that the one backup holds the text just before the latest write. After the
// first write it is the original with 60; after the second it is the text with 55, and the
// original is gone.
TEST(EditWrite, ASoundWriteReplacesTheFileAndKeepsOneBackup) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const std::string original = editor.File(kLevel);
  std::string version = editor.VersionOf(kLevel);
  std::string last = original;
  for (int fov : {55, 50}) {
    std::string text = original;
    text.replace(text.find("\"fieldOfView\": 60"), 17, "\"fieldOfView\": " + std::to_string(fov));
    const auto res = editor.Post("/api/file", Json{{"path", kLevel}, {"version", version}, {"text", text}});
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(editor.File(kLevel), text);
    EXPECT_EQ(apptest::ReadFile(BackupPathOf(editor.content() + "/" + kLevel)), last);
    // The next write must carry the version this answer gives; the one read at the start would by
    // now be stale and get 409.
    version = Body(res)["version"].get<std::string>();
    EXPECT_EQ(version, editor.VersionOf(kLevel));
    last = text;
  }
  // Nothing but the file and its backup is left in the folder.
  for (const auto& entry : fs::directory_iterator(editor.content() + "/scenes"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Goes through every scene the API lists. The values are sent as parsed JSON, so the way a number
// was spelled in the file is not in the request. Equal values must therefore leave the text alone,
// not write it out afresh.
TEST(EditWrite, SavingAnUnchangedLevelChangesNoByte) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json scenes = Body(editor.Get("/api/scenes"))["scenes"];
  ASSERT_FALSE(scenes.empty());
  for (const Json& scene : scenes) {
    const std::string file = scene["file"].get<std::string>();
    const std::string before = editor.File(file);
    // The page sends back every place and turn as it read them, as a designer's Save would.
    Json edits = Json::array();
    const Json doc = Json::parse(before);
    // Objects are addressed by their index in the file, and a field the object lacks is passed
    // over so that no edit would add one.
    for (size_t i = 0; i < doc["objects"].size(); ++i)
      for (const char* field : {"position", "rotation", "scale"})
        if (doc["objects"][i].contains(field))
          edits.push_back(
              {{"pointer", "/objects/" + std::to_string(i) + "/" + field}, {"value", doc["objects"][i][field]}});
    const auto res =
        editor.Post("/api/file", Json{{"path", file}, {"version", editor.VersionOf(file)}, {"edits", edits}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << file << ": " << res->body;
    // A save with nothing new still succeeds with 200; this flag is how the page learns that
    // nothing was written.
    EXPECT_EQ(Body(res)["changed"], false) << file;
    EXPECT_EQ(editor.File(file), before) << file;
    EXPECT_FALSE(fs::exists(BackupPathOf(editor.content() + "/" + file))) << file << " was rewritten";
  }
}

TEST(EditCheck, ListsTheProblemsOfADraftWithoutWritingIt) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  // The content has to start with no problems, or the single problem counted further down could
  // not be put down to the draft.
  const auto clean = editor.Get("/api/check");
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->status, 200);
  EXPECT_TRUE(Body(clean)["problems"].empty()) << clean->body;

  const std::string before = editor.File(kLevel);
  const Json edit = {{"pointer", "/objects/4/components/0/fieldOfView"}, {"value", "wide"}};
  // A draft needs no version, since it is checked and never saved.
  const auto draft = editor.Post("/api/check", Json{{"path", kLevel}, {"edits", {edit}}});
  ASSERT_TRUE(draft);
  ASSERT_EQ(draft->status, 200) << draft->body;
  const Json problems = Body(draft)["problems"];
  ASSERT_EQ(problems.size(), 1u) << draft->body;
  EXPECT_EQ(problems[0]["file"], kLevel);
  EXPECT_EQ(problems[0]["pointer"], "/objects/4/components/0/fieldOfView");
  EXPECT_NE(problems[0]["message"].get<std::string>().find("expected a number"), std::string::npos);
  EXPECT_EQ(problems[0]["message"].get<std::string>().find("freezeframe-edit-"), std::string::npos)
      << "problems name the content folder, not the check's scratch copy";
  EXPECT_EQ(editor.File(kLevel), before);

  const auto syntax = editor.Post("/api/check", Json{{"path", kLevel}, {"text", "{ \"objects\": [\n  1,, ] }"}});
  ASSERT_TRUE(syntax);
  const Json where = Body(syntax)["problems"];
  ASSERT_FALSE(where.empty()) << syntax->body;
  EXPECT_EQ(where[0]["line"], 2);
}

TEST(EditVersions, ChangeWhenAFileChangesOnDisk) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json before = Body(editor.Get("/api/versions"))["versions"];
  ASSERT_TRUE(before.contains(kLevel)) << before.dump();
  EXPECT_TRUE(before.contains("build.json"));
  // The poll and the file read must give the same version for the same bytes; otherwise the page
  // would see a change where there is none.
  EXPECT_EQ(before[kLevel], editor.VersionOf(kLevel));
  // A line break at the end leaves the JSON's meaning as it was, so the version has to follow the
  // bytes and not the parsed content.
  apptest::WriteFile(editor.content() + "/" + kLevel, editor.File(kLevel) + "\n");
  const Json after = Body(editor.Get("/api/versions"))["versions"];
  EXPECT_NE(after[kLevel], before[kLevel]);
  // A change to one file must not move the version of another.
  EXPECT_EQ(after["scenes/level02.json"], before["scenes/level02.json"]);
}

TEST(EditScenes, ListsTheBuildInOrder) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json scenes = Body(editor.Get("/api/scenes"))["scenes"];
  const Json build = Json::parse(editor.File("build.json"))["scenes"];
  // Stops here on a different length, because the loop indexes both lists by the same i.
  ASSERT_EQ(scenes.size(), build.size());
  for (size_t i = 0; i < build.size(); ++i) {
    // The index counts from 0 in the order of build.json, and the file follows from the name:
    // level01 gives scenes/level01.json.
    EXPECT_EQ(scenes[i]["index"], i);
    EXPECT_EQ(scenes[i]["name"], build[i]);
    EXPECT_EQ(scenes[i]["file"], "scenes/" + build[i].get<std::string>() + ".json");
  }
}

}  // namespace
