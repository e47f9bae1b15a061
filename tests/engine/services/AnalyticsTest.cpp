/*
 * Tests analytics from event to file. ToJsonLine is checked on single events, then AnalyticsSdk
 * with an in-memory sink for content and order, then with a file sink inside a World for when the
 * lines reach the disk. Events stay buffered until a scene load, a quit or the end of the sink,
 * and a later run appends to the same file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

using Type = AnalyticsEvent::Type;

// Returns the lines without their newlines. A file that does not exist gives an empty list, so
// callers cannot tell it from an empty file.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct LineCase {
  const char* name;
  AnalyticsEvent event;
  const char* line;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter, so a
// failure prints the case name instead of raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(AnalyticsLineTest, EventIsOneJsonObjectInFixedKeyOrder) {
  EXPECT_EQ(ToJsonLine(GetParam().event), GetParam().line);
}

// An event without a value has no "value" key at all, while whole numbers keep a decimal (1.0).
// 0.1f must print as 0.1, not as the longer digits it has when widened to double. For progression
// events the status comes before the id.
INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsLineTest,
    ::testing::Values(
        LineCase{"DesignWithoutValue",
                 {Type::Design, "GameLaunched", std::nullopt, {}},
                 R"({"type":"design","id":"GameLaunched"})"},
        LineCase{"DesignWithValue",
                 {Type::Design, "Session:3:Started", 1.0f, {}},
                 R"({"type":"design","id":"Session:3:Started","value":1.0})"},
        LineCase{"NegativeValue",
                 {Type::Design, "Levels:7:Completed", -5.0f, {}},
                 R"({"type":"design","id":"Levels:7:Completed","value":-5.0})"},
        LineCase{"FractionalValue", {Type::Design, "x", 0.1f, {}}, R"({"type":"design","id":"x","value":0.1})"},
        LineCase{
            "EscapedId", {Type::Design, "say \"hi\"\n", std::nullopt, {}}, R"({"type":"design","id":"say \"hi\"\n"})"},
        LineCase{"ProgressionStart",
                 {Type::Progression, "Level 7", std::nullopt, ProgressionStatus::Start},
                 R"({"type":"progression","status":"start","id":"Level 7"})"},
        LineCase{"ProgressionComplete",
                 {Type::Progression, "Level 7", std::nullopt, ProgressionStatus::Complete},
                 R"({"type":"progression","status":"complete","id":"Level 7"})"},
        LineCase{"ProgressionFail",
                 {Type::Progression, "Level 7", std::nullopt, ProgressionStatus::Fail},
                 R"({"type":"progression","status":"fail","id":"Level 7"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticsSdkTest, EventsReachTheSinkInOrder) {
  auto memory = std::make_unique<MemoryAnalyticsSink>();
  // The reference is taken before the move hands the sink to the sdk; it stays usable because the
  // sdk keeps that same sink alive.
  MemoryAnalyticsSink& sink = *memory;
  AnalyticsSdk sdk(std::move(memory));
  EXPECT_FALSE(sdk.IsInitialized());
  sdk.DesignEvent("GameLaunched");  // sent before Initialize: kept
  sdk.Initialize();
  EXPECT_TRUE(sdk.IsInitialized());
  // A value of 0 is still a value: it must arrive as 0.0f and not as nullopt.
  sdk.DesignEvent("Session:1:Started", 0.0f);
  sdk.ProgressionEvent(ProgressionStatus::Fail, "Level 2");
  const std::vector<AnalyticsEvent> expected = {
      {Type::Design, "GameLaunched", std::nullopt, {}},
      {Type::Design, "Session:1:Started", 0.0f, {}},
      {Type::Progression, "Level 2", std::nullopt, ProgressionStatus::Fail},
  };
  EXPECT_EQ(sink.events, expected);
}

TEST(AnalyticsSdkTest, FileSinkWritesLinesOnFlushAndAppendsAcrossRuns) {
  test::TempDir dir;
  const std::string path = dir / "data/analytics.jsonl";
  TypeRegistry types;
  {
    World world(types);
    auto& sdk = world.AddSubsystem<AnalyticsSdk>(std::make_unique<FileAnalyticsSink>(dir / "data"));
    ASSERT_EQ(world.GetSubsystem<AnalyticsSdk>(), &sdk);
    sdk.Initialize();
    sdk.DesignEvent("GameLaunched");
    sdk.ProgressionEvent(ProgressionStatus::Start, "Level 1");
    EXPECT_TRUE(ReadLines(path).empty());  // buffered until a flush point

    // One scene whose loader does nothing and returns an empty string, which stands for success
    // here and in LoadSceneNow's result.
    world.SetBuildList({"boot"}, [](World&, int) { return std::string(); });
    ASSERT_EQ(world.LoadSceneNow(0), "");  // a scene load flushes
    EXPECT_EQ(ReadLines(path), (std::vector<std::string>{R"({"type":"design","id":"GameLaunched"})",
                                                         R"({"type":"progression","status":"start","id":"Level 1"})"}));

    sdk.DesignEvent("Session:1:Played", -12.0f);
    world.Quit();  // so does quitting
    EXPECT_EQ(ReadLines(path).size(), 3u);
    EXPECT_EQ(ReadLines(path).back(), R"({"type":"design","id":"Session:1:Played","value":-12.0})");
  }
  {
    // This sdk has no world and is never initialized, so neither a scene load nor a quit can flush
    // it; only its destruction writes the event.
    AnalyticsSdk next(std::make_unique<FileAnalyticsSink>(dir / "data"));
    next.DesignEvent("GameLaunched");
  }  // the sink flushes what is left when it goes
  // Three lines from the first run plus one: the file was appended to, not started again.
  EXPECT_EQ(ReadLines(path).size(), 4u);
}

}  // namespace
}  // namespace engine
