/*
 * Checks the run log, a list of records that each hold a frame number, a kind and named values,
 * and can be written as JSON. A World adds records by itself for spawns, calls, log lines and
 * destructions; the later tests fill a RunLog directly, with a Time supplying the frame number.
 * Records can be kept in memory or only passed on to a sink.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct Caller : Behaviour {
  int got = 0;
  void Take(int v) { got = v; }
  static void Describe(TypeBuilder<Caller>& t) { t.Op("Take", &Caller::Take); }
};

// Lists the kinds in order, so one comparison settles both the number and the sequence of records
// before they are read by index.
std::vector<std::string> Kinds(const RunLog& log) {
  std::vector<std::string> out;
  for (const auto& r : log.records()) out.push_back(r.kind);
  return out;
}
}  // namespace

TEST(RunLog, RecordsSpawnsCallsLogLinesAndDestructionsWithTheirFrame) {
  log::SetEcho(false);
  TypeRegistry types;
  types.Register<Caller>("Caller");
  World world(types);
  // CreateObject leaves no record; the first one below comes from Instantiate.
  auto& proto = world.CreateObject("Bolt");
  proto.SetTag("Bullet");
  world.Step(1.0f / 60);  // frame 1
  SceneObject& copy = world.Instantiate(proto);
  auto& caller = copy.AddComponent<Caller>();
  world.SendMessage(copy, "Take", Arg(7));
  EXPECT_EQ(caller.got, 7);
  Log("hello");
  // Asked for in frame 1 but carried out in frame 2, and the record bears the later number.
  world.Destroy(copy);
  world.Step(1.0f / 60);  // frame 2: the destruction happens at its end

  const auto& recs = world.runLog().records();
  ASSERT_EQ(Kinds(world.runLog()), (std::vector<std::string>{"spawn", "call", "log", "destroy"}));
  EXPECT_EQ(recs[0].ToJson(), R"({"frame":1,"kind":"spawn","object":"Bolt","template":"Bolt"})");
  EXPECT_EQ(recs[1].ToJson(), R"({"frame":1,"kind":"call","object":"Bolt","operation":"Take","argument":7})");
  EXPECT_EQ(recs[2].ToJson(), R"({"frame":1,"kind":"log","level":"info","text":"hello"})");
  // The tag was set on the original only, so the copy must have taken it over.
  EXPECT_EQ(recs[3].ToJson(), R"({"frame":2,"kind":"destroy","object":"Bolt","tag":"Bullet"})");
  log::SetEcho(true);
}

TEST(RunLog, WritesEveryValueKindAsJson) {
  Time time;
  time.frameCount = 12;
  RunLog log(time);
  log.Add("select", {{"stop", 2}, {"correct", true}, {"clip", "laser"}, {"ratio", 0.5f}, {"text", "a\"b\n"}});
  // The product overflows a double to infinity, which JSON cannot express, so it is written as
  // null.
  log.Add("death", {{"huge", 1e300 * 1e300}});
  ASSERT_EQ(log.records().size(), 2u);
  EXPECT_EQ(log.records()[0].ToJson(),
            R"({"frame":12,"kind":"select","stop":2,"correct":true,"clip":"laser","ratio":0.5,"text":"a\"b\u000a"})");
  EXPECT_EQ(log.records()[1].ToJson(), R"({"frame":12,"kind":"death","huge":null})");
  EXPECT_EQ(log.records()[0].Int("stop"), 2);
  EXPECT_TRUE(log.records()[0].Bool("correct"));
  EXPECT_EQ(log.records()[0].Str("clip"), "laser");
  EXPECT_EQ(log.records()[0].Str("stop"), "");  // not a string
}

TEST(RunLog, StreamsToASinkWithoutKeeping) {
  Time time;
  RunLog log(time);
  std::vector<std::string> lines;
  // Keeping is off, so the list stays empty, yet the sink still receives the record.
  log.SetKeep(false);
  log.SetSink([&](const RunLog::Record& r) { lines.push_back(r.ToJson()); });
  log.Add("stop", {{"stop", 1}});
  EXPECT_TRUE(log.records().empty());
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"frame":0,"kind":"stop","stop":1})"}));
}
