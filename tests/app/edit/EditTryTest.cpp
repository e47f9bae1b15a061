// Try and the schema: what the page may ask a child process to do, the time cap, and the answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/edit/TryRun.h"
#include "tests/app/edit/EditFixture.h"

namespace {

using edittest::Body;
using edittest::Editor;
using edittest::Json;

// One row per request body. `says` is a fragment the error must contain, not the whole message, so
// the rest of the wording can change without breaking a row.
struct ParseCase {
  const char* name;
  const char* body;
  const char* says;  // nullptr: accepted
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Without it a failed row prints as raw bytes rather than its name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TryParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TryParse, AcceptsOnlyCheckedNumbersAndWords) {
  const ParseCase& c = GetParam();
  TryRequest request;
  std::string error;
  // Json::parse throws on malformed text, so each body has to be valid JSON. The rows test the
  // checks on the parsed values, not the JSON parser.
  const bool ok = ParseTryRequest(Json::parse(c.body), request, error);
  if (!c.says) {
    EXPECT_TRUE(ok) << error;
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(c.says), std::string::npos) << error;
}

// The argument format checked in TryArguments joins stops and options as 1:3,2:1. A key such as
// "1,2:3" carries both separators and would read as extra pairs, so the answer_key row expects a
// refusal. Row names become test names, which must be unique and may not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TryParse,
    ::testing::Values(ParseCase{"run", R"({"scene": 2, "answers": {"1": 2, "3": 1}})", nullptr},
                      ParseCase{"verify", R"({"scene": 1, "mode": "verify"})", nullptr},
                      ParseCase{"no_scene", R"({"mode": "run"})", "\"scene\""},
                      ParseCase{"scene_zero", R"({"scene": 0})", "from 1"},
                      ParseCase{"scene_text", R"({"scene": "1; rm -rf /"})", "whole number"},
                      ParseCase{"scene_fraction", R"({"scene": 1.5})", "whole number"},
                      ParseCase{"mode_other", R"({"scene": 1, "mode": "check"})", "\"mode\""},
                      ParseCase{"policy_option", R"({"scene": 1, "policy": "--content=/etc"})", "\"policy\""},
                      ParseCase{"answer_key", R"({"scene": 1, "answers": {"1,2:3": 1}})", "stop"},
                      ParseCase{"answer_zero", R"({"scene": 1, "answers": {"1": 0}})", "from 1"},
                      ParseCase{"answer_text", R"({"scene": 1, "answers": {"1": "2"}})", "from 1"},
                      ParseCase{"answers_list", R"({"scene": 1, "answers": [[1, 2]]})", "\"answers\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TryArguments, RunIsOneLevelWithItsFilesInTheWorkFolderAndTheAnswersAsOneArgument) {
  TryRequest request;
  request.scene = 3;
  // Stop 2 is listed first on purpose: the argument expected below is in stop order, 1:3,2:1.
  request.answers = {{2, 1}, {1, 3}};
  const auto args = TryArguments(request, "/bin/game", "/c", "/w");
  // Gives the word after a flag, or "(none)" when the flag is absent or is the last word. A
  // missing value then fails as a readable comparison instead of reading past the end.
  auto after = [&](const std::string& flag) {
    const auto it = std::find(args.begin(), args.end(), flag);
    return it == args.end() || it + 1 == args.end() ? std::string("(none)") : *(it + 1);
  };
  EXPECT_EQ(args.front(), "/bin/game");
  EXPECT_EQ(args[1], "run");
  EXPECT_EQ(after("--scene"), "3");
  EXPECT_EQ(after("--answers"), "1:3,2:1");
  EXPECT_EQ(after("--content"), "/c");
  EXPECT_EQ(after("--data-dir"), "/w/data");
  EXPECT_EQ(after("--events"), "/w/events.jsonl");
  EXPECT_EQ(after("--trace"), "/w/trace.jsonl");
  EXPECT_NE(after("--frames"), "(none)") << "a run that never ends is cut off by frames too";

  // The answers are still set in this request, so the zero count below shows that verify mode
  // leaves them out, not that there were none to pass.
  request.verify = true;
  const auto verify = TryArguments(request, "/bin/game", "/c", "/w");
  EXPECT_EQ(verify[1], "verify");
  EXPECT_EQ(std::count(verify.begin(), verify.end(), "--answers"), 0);
}

TEST(TryChildProcess, TimeCapKillsTheChildAndItsGroup) {
  engine::test::TempDir dir;
  // The background subshell would create this file two seconds in, long after the 0.3 second cap.
  // Its presence would mean the kill reached the shell but not the process it started.
  const std::string marker = dir.path() + "/late";
  // The shell is the test's own stand-in for a child that starts a play of its own and hangs.
  const TryChild r =
      RunTryChild({"/bin/sh", "-c", "(sleep 2; touch " + marker + ") & sleep 30"}, dir.path() + "/out.txt", 0.3);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  // A child ended by the cap has no exit code of its own to report, and -1 stands for that.
  EXPECT_EQ(r.exitStatus, -1);
  // The grandchild was in the killed group: it never writes its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The cap and the sleep together put this check about 2.8 seconds after the start, past the 2
  // seconds at which the file would have appeared. Shortening the sleep below 1.7 seconds would
  // let the test pass with the grandchild still alive.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(TryChildProcess, CancelEndsItBeforeTheCap) {
  engine::test::TempDir dir;
  // Cancel is already set before the call, yet the child is still expected to start and then be
  // ended.
  const std::atomic<bool> cancel{true};
  const TryChild r = RunTryChild({"/bin/sleep", "30"}, dir.path() + "/out.txt", 3600, &cancel);
  EXPECT_TRUE(r.started);
  // timedOut covers a cancel as well as the cap, so a caller that must tell them apart has to look
  // at its own flag. Were cancel ignored, sleep would end by itself after 30 seconds and leave
  // this false.
  EXPECT_TRUE(r.timedOut) << "a set cancel ends the child instead of waiting out the hour";
}

TEST(TryChildProcess, GetsItsArgumentsAsWrittenAndNoneOfTheEditorsFiles) {
  engine::test::TempDir dir;
  // A program that cannot be executed is reported through started, not as an exit status of a
  // child that ran.
  EXPECT_FALSE(RunTryChild({dir.path() + "/no-such-program"}, dir.path() + "/out.txt", 5).started);
  const TryChild echo = RunTryChild({"/bin/echo", "a;b $(x)"}, dir.path() + "/out.txt", 5);
  EXPECT_EQ(echo.exitStatus, 0);
  // A shell would have split at the semicolon and run x. The final newline is echo's own.
  EXPECT_EQ(echo.output, "a;b $(x)\n") << "arguments reach the program as written, through no shell";

  // A descriptor the editor holds open (its listening socket, say) is closed in the child.
  const int held = open((dir.path() + "/out.txt").c_str(), O_RDONLY);
  // Numbers 0 to 2 are the standard streams, which a child has anyway, so a lower number would
  // make the probe meaningless. This also stops the test when open fails with -1.
  ASSERT_GE(held, 3);
  // Descriptor numbers survive fork and exec, and this one was opened without O_CLOEXEC, so it
  // would stay open in the child unless RunTryChild sees to it. $$ is the shell's own process id,
  // which makes the probe look at the child's table, not the editor's.
  const std::string probe = "test -e /proc/$$/fd/" + std::to_string(held) + " && echo kept || echo closed";
  EXPECT_EQ(RunTryChild({"/bin/sh", "-c", probe}, dir.path() + "/probe.txt", 5).output, "closed\n");
  close(held);
}

TEST(EditTry, RunsTheRightAnswersAndAnswersTheRunLogAndTheTrace) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json body = Body(editor.Post("/api/try", Json{{"scene", 1}}));
  ASSERT_TRUE(body.is_object()) << "no answer";
  EXPECT_EQ(body["exitStatus"], 0) << body.value("log", "") << body.value("error", "");
  ASSERT_TRUE(body["events"].is_array());
  // An assert, because back() on an empty array is undefined.
  ASSERT_FALSE(body["events"].empty());
  const Json& last = body["events"].back();
  EXPECT_EQ(last["kind"], "level") << "the answer ends with the level's result";
  EXPECT_EQ(last["result"], "won");
  ASSERT_FALSE(body["trace"].empty());
  EXPECT_TRUE(body["trace"][0].contains("characters"));
  // The trace may run on a little after the result is logged; up to 60 frames more are accepted.
  EXPECT_LE(body["trace"].back()["frame"].get<long>(), last["frame"].get<long>() + 60);
}

TEST(EditTry, WrongAnswerLosesAndOnlyTheFirstPlayIsAnswered) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json body = Body(editor.Post("/api/try", Json{{"scene", 2}, {"policy", "wrong"}}));
  ASSERT_TRUE(body.is_object());
  ASSERT_FALSE(body["events"].empty()) << body.dump();
  EXPECT_EQ(body["events"].back()["kind"], "level");
  EXPECT_NE(body["events"].back()["result"], "won");
  // Exactly one level event: a second would mean the play went on to a retry or another level
  // after the loss.
  EXPECT_EQ(std::count_if(body["events"].begin(), body["events"].end(),
                          [](const Json& e) { return e.value("kind", "") == "level"; }),
            1);
}

TEST(EditTry, VerifiesOneLevelAndRefusesBadRequests) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json verify = Body(editor.Post("/api/try", Json{{"scene", 1}, {"mode", "verify"}}));
  EXPECT_EQ(verify["exitStatus"], 0) << verify.dump();
  EXPECT_FALSE(verify.value("report", "").empty());

  const auto bad = editor.Post("/api/try", Json{{"scene", "1 && true"}});
  // The result is false when no HTTP response arrived, and reading the status would then
  // dereference nothing.
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  // 999 is a whole number from 1, so it passes the request checks that turn the text above into a
  // 400. The refusal comes back as exit status 2 inside the answer.
  const Json past = Body(editor.Post("/api/try", Json{{"scene", 999}}));
  EXPECT_EQ(past["exitStatus"], 2) << "a scene past the build is the game's own refusal";
  EXPECT_TRUE(past.contains("error"));

  httplib::Headers noToken = editor.PageHeaders();
  // The request is otherwise the valid one for scene 1, so the 403 can be put down to the missing
  // cookie.
  noToken.erase("Cookie");
  const auto refused = editor.Post("/api/try", Json{{"scene", 1}}.dump(), noToken);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
}

TEST(EditSchema, OffersTheFolderNamesAndStillAnswersWhenTheFolderIsBroken) {
  Editor editor;
  ASSERT_TRUE(editor.bound());
  const Json body = Body(editor.Get("/api/schema"));
  ASSERT_TRUE(body.is_object());
  EXPECT_EQ(body["content"], true);
  const Json& scene = body["schemas"]["scene.schema.json"];
  const Json& templates = scene["$defs"]["objectRef"]["properties"]["template"]["enum"];
  EXPECT_NE(std::find(templates.begin(), templates.end(), "Hero"), templates.end()) << "the folder's templates";

  // The temporary stream is closed at the end of this statement, so the broken text is on disk
  // before the next request. The same running editor has to notice the change.
  std::ofstream(editor.content() + "/build.json", std::ios::trunc) << "{ not json";
  const Json broken = Body(editor.Get("/api/schema"));
  EXPECT_EQ(broken["content"], false);
  EXPECT_TRUE(broken["schemas"].contains("scene.schema.json"));
  EXPECT_FALSE(broken["errors"].empty());
}

}  // namespace
