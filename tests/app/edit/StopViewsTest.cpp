// The stop preview's facts: the camera and the safe area at the frame each stop's buttons appear,
// from a headless play of the saved level, and the editor serving them and three.js.
#include "app/edit/StopViews.h"

#include <gtest/gtest.h>

#include "tests/app/edit/EditFixture.h"

namespace {

using edittest::Json;

// The caller passes the frame number as x, so a camera in the result tells which trace line it
// came from. The matrix is a plain 16-number identity.
std::string Camera(double x) {
  return R"({"name":"Main Camera","position":[)" + std::to_string(x) +
         R"(,4,0],"viewProjection":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]})";
}

TEST(StopViews, TakesTheCameraOfTheFrameEachStopOpensAndTheSafeAreaOfThatStop) {
  engine::test::TempDir dir;
  const std::string events = dir.path() + "/events.jsonl", trace = dir.path() + "/trace.jsonl",
                    staging = dir.path() + "/staging.jsonl";
  apptest::WriteFile(events, R"({"frame":3,"kind":"scene","index":1,"name":"level01"})"
                             "\n"
                             R"({"frame":10,"kind":"stop","stop":1})"
                             "\n"
                             R"({"frame":20,"kind":"stop","stop":2})"
                             "\n"
                             R"({"frame":30,"kind":"level","level":1,"scene":"level01","result":"won"})"
                             "\n"
                             // The level after: its stops are not this level's.
                             R"({"frame":40,"kind":"scene","index":2,"name":"level02"})"
                             "\n"
                             R"({"frame":50,"kind":"stop","stop":1})"
                             "\n");
  std::string lines;
  // Frames 9 and 11 surround stop 1's frame 10, so an off-by-one choice shows up as a camera at 9
  // or 11. Frame 50 matches the stop logged after the next level began. The hero's z carries the
  // frame number too.
  for (int frame : {9, 10, 11, 20, 50})
    lines += R"({"frame":)" + std::to_string(frame) + R"(,"scene":"level01","camera":)" + Camera(frame) +
             R"(,"characters":[{"name":"Hero","tag":"Player","position":[0,0,)" + std::to_string(frame) +
             R"(],"kind":"hero","ragdoll":[]}],"props":[],"powers":[]})" + "\n";
  // The line has no end and no newline, as when the writer is stopped midway. It must be skipped
  // without failing the whole result.
  lines += R"({"frame":51,"scene":"lev)";  // a play cut short mid-line
  apptest::WriteFile(trace, lines);
  // Stop 2 has no HUD to measure.
  apptest::WriteFile(
      staging,
      R"({"scene":"level01","stop":1,"camera":[10,4,0],"area":[40,680,1040,1690],"actedOn":[{"name":"Guard","canvas":[500,1500],"inFront":true,"inSafeArea":true,"hiddenBy":""}]})"
      "\n"
      R"({"scene":"level02","stop":1,"camera":[50,4,0],"area":[1,2,3,4],"actedOn":[]})"
      "\n");
  Json out;
  std::string error;
  ASSERT_TRUE(StopViewsFromRun(events, trace, staging, out, error)) << error;
  EXPECT_EQ(out["scene"], "level01");
  EXPECT_EQ(out["canvas"], Json::parse("[1080, 1920]"));
  // The log has three stop events, but the one at frame 50 follows the scene event of level02 and
  // must not count.
  ASSERT_EQ(out["stops"].size(), 2u) << out.dump();
  const Json& first = out["stops"][0];
  EXPECT_EQ(first["stop"], 1);
  EXPECT_EQ(first["frame"], 10);
  // Compared as a number because std::to_string wrote it as 10.000000.
  EXPECT_DOUBLE_EQ(first["camera"]["position"][0].get<double>(), 10);
  EXPECT_EQ(first["camera"]["viewProjection"].size(), 16u);
  // The staging rows of both levels say stop 1, so the row has to be matched by scene as well; by
  // stop alone, [1,2,3,4] could be taken.
  EXPECT_EQ(first["area"], Json::parse("[40, 680, 1040, 1690]"));
  // Whole-value equality: tag and ragdoll are in the trace line and must be left out of the
  // answer.
  EXPECT_EQ(first["characters"], Json::parse(R"([{"name":"Hero","kind":"hero","position":[0,0,10]}])"));
  const Json& second = out["stops"][1];
  EXPECT_DOUBLE_EQ(second["camera"]["position"][0].get<double>(), 20);
  EXPECT_EQ(first["actedOn"][0]["name"], "Guard");
  // A stop without a staging row is still listed: its area is null and its actedOn an empty array,
  // not a missing key.
  EXPECT_TRUE(second["area"].is_null());
  EXPECT_EQ(second["actedOn"], Json::array());

  EXPECT_FALSE(StopViewsFromRun(dir.path() + "/none.jsonl", trace, staging, out, error));
  EXPECT_NE(error.find("no run log"), std::string::npos) << error;
}

TEST(StopViews, PlaysTheSavedLevelAndFindsEveryStopWithItsCameraAndSafeArea) {
  engine::test::TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  StopViewsRequest request{FF_APP_BINARY, content, 1};
  Json out;
  std::string error;
  ASSERT_TRUE(StopViews(request, out, error)) << error;
  EXPECT_EQ(out["scene"], "level01");
  // An assert, because heroZ below indexes stops 0 to 2.
  ASSERT_EQ(out["stops"].size(), 3u) << out.dump();
  for (const Json& stop : out["stops"]) {
    ASSERT_TRUE(stop["camera"].is_object()) << stop.dump();
    EXPECT_EQ(stop["camera"]["viewProjection"].size(), 16u);
    // A null area has size 0, so this also stops the test before the indexing below.
    ASSERT_EQ(stop["area"].size(), 4u) << stop.dump();
    // Inside the portrait canvas, below its top and above its bottom.
    EXPECT_GE(stop["area"][0].get<double>(), 0);
    EXPECT_LE(stop["area"][2].get<double>(), 1080);
    EXPECT_GT(stop["area"][3].get<double>(), stop["area"][1].get<double>());
    // Every right answer of the first level acts on someone, seen inside the safe area.
    ASSERT_FALSE(stop["actedOn"].empty()) << stop.dump();
    EXPECT_TRUE(stop["actedOn"][0]["inSafeArea"].get<bool>()) << stop.dump();
  }
  // The hero walks between stops: each stop sees it further along.
  auto heroZ = [&](int k) { return out["stops"][k]["characters"][0]["position"][2].get<double>(); };
  // Strict comparisons: equal depths would mean that two stops were given the same frame.
  EXPECT_LT(heroZ(0), heroZ(1));
  EXPECT_LT(heroZ(1), heroZ(2));
}

TEST(StopViews, ReportsAPlayThatFailsOrRunsOverItsTime) {
  engine::test::TempDir dir;
  const std::string content = apptest::CopyContent(dir.path());
  struct Case {
    const char* what;
    StopViewsRequest request;
    const char* says;
  };
  // The time limit is the fourth field, left at its default in the first two rows. The last row
  // sets it to 1, too little for a whole play, so the failure is the limit and not the level.
  const Case cases[] = {
      {"no such scene", {FF_APP_BINARY, content, 99}, "the play of scene 99 failed: "},
      {"no such program", {dir.path() + "/missing", content, 1}, "cannot start "},
      {"no time to play", {FF_APP_BINARY, content, 1, 1}, "took longer than"},
  };
  for (const Case& c : cases) {
    Json out;
    std::string error;
    EXPECT_FALSE(StopViews(c.request, out, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

TEST(StopViews, TheServerAsksForALevelByNumberAndServesThreeJsOnlyFromItsFolder) {
  edittest::Editor editor;
  ASSERT_TRUE(editor.bound());
  // Missing, empty, trailing text, negative and six digits: all give the same message. With 1;ls a
  // valid leading digit must not be enough.
  for (const char* bad :
       {"/api/stops", "/api/stops?scene=", "/api/stops?scene=1;ls", "/api/stops?scene=-1", "/api/stops?scene=123456"}) {
    const auto res = editor.Get(bad);
    ASSERT_TRUE(res) << bad;
    EXPECT_EQ(res->status, 400) << bad;
    EXPECT_NE(res->body.find("expected ?scene=N"), std::string::npos) << bad;
  }
  // The paths try a plain parent step, one with the slashes percent-encoded, and an encoded
  // absolute path, since %2f turns into a slash once decoded. The token is sent here, so the 404
  // comes from the path itself.
  for (const char* escape : {"/three/../package.json", "/three/..%2f..%2fpackage.json", "/three/%2fetc%2fpasswd"}) {
    const auto res = editor.Get(escape);
    ASSERT_TRUE(res) << escape;
    EXPECT_EQ(res->status, 404) << escape;
  }
  // Without the token nothing is served, the library included.
  const auto anonymous = editor.Get("/three/three.module.js", {});
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 403);
  const auto library = editor.Get("/three/three.module.js");
  ASSERT_TRUE(library);
  EXPECT_EQ(library->status, 200) << "tools/edit-deps installs three.js: " << library->body;
  // Browsers refuse to run a module script that is served without a JavaScript type.
  EXPECT_EQ(library->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
}

}  // namespace
