// `run --trace` as the staging measure and the editor read it: one line per frame, where the
// camera, characters, props and powers were, matching what the run log says happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"

namespace {

using apptest::AppResult;
using apptest::ReadFile;
using apptest::RunApp;
using engine::test::TempDir;
using Json = nlohmann::json;

struct Played {
  std::string traceText;
  std::vector<Json> trace;   // one per line
  std::vector<Json> events;  // the run log of the same run
};

std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    Json j = Json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line.substr(0, 200);
    out.push_back(std::move(j));
  }
  return out;
}

// Level 2 from a fresh save, right answers, with the trace and the run log.
Played Play(const std::vector<std::string>& extra = {}) {
  TempDir dir;
  std::vector<std::string> args{"run",        "--policy", "correct", "--scene",  "2",      "--data-dir",
                                dir / "data", "--trace",  dir / "t", "--events", dir / "e"};
  args.insert(args.end(), extra.begin(), extra.end());
  const AppResult r = RunApp(args);
  EXPECT_EQ(r.status, 0) << r.err;
  Played p;
  p.traceText = ReadFile(dir / "t");
  p.trace = JsonLines(p.traceText);
  p.events = JsonLines(ReadFile(dir / "e"));
  return p;
}

const Played& Level2() {
  static const Played played = Play();
  return played;
}

const Json* Named(const Json& list, const std::string& name) {
  for (const Json& o : list)
    if (o["name"] == name) return &o;
  return nullptr;
}

// The canvas pixel a world point lands on through a line's view-projection (column by column),
// and whether it is in front of the camera.
struct Projected {
  double x = 0, y = 0;
  bool ahead = false;
};
Projected Project(const Json& camera, const Json& p) {
  const Json& m = camera["viewProjection"];
  double clip[4];
  for (int row = 0; row < 4; ++row)
    clip[row] = m[row].get<double>() * p[0].get<double>() + m[4 + row].get<double>() * p[1].get<double>() +
                m[8 + row].get<double>() * p[2].get<double>() + m[12 + row].get<double>();
  if (clip[3] <= 0) return {};
  return {(clip[0] / clip[3] + 1) / 2 * 1080, (clip[1] / clip[3] + 1) / 2 * 1920, true};
}

TEST(TraceRun, EveryFrameIsOneLineWithTheCameraAndTheLevelsCharacters) {
  const Played& p = Level2();
  ASSERT_FALSE(p.trace.empty());
  ASSERT_FALSE(p.events.empty());
  // The run ends in the frame that reports the level; every frame up to it has its line.
  EXPECT_EQ(p.trace.size(), p.events.back()["frame"].get<size_t>());
  std::map<std::string, std::string> tagOf;  // what the run log says died, by name
  for (const Json& e : p.events)
    if (e["kind"] == "death") tagOf[e["object"]] = e["tag"];
  ASSERT_GE(tagOf.size(), 2u);
  for (size_t k = 0; k < p.trace.size(); ++k) {
    const Json& line = p.trace[k];
    ASSERT_EQ(line["frame"], k + 1) << "line " << k + 1;
    ASSERT_TRUE(line["characters"].is_array() && line["props"].is_array() && line["powers"].is_array());
    if (line["scene"] != "level02") continue;
    ASSERT_TRUE(line["camera"].is_object()) << "frame " << k + 1;
    EXPECT_EQ(line["camera"]["viewProjection"].size(), 16u);
    EXPECT_EQ(line["camera"]["position"].size(), 3u);
    int heroes = 0;
    for (const Json& c : line["characters"]) heroes += c["kind"] == "hero";
    EXPECT_EQ(heroes, 1) << "frame " << k + 1;
    for (const auto& [name, tag] : tagOf) {
      const Json* c = Named(line["characters"], name);
      ASSERT_TRUE(c) << name << " missing at frame " << k + 1;
      EXPECT_EQ((*c)["tag"], tag);
    }
  }
}

double Distance(const Json& a, const Json& b) {
  double d2 = 0;
  for (int k = 0; k < 3; ++k)
    d2 += (a[k].get<double>() - b[k].get<double>()) * (a[k].get<double>() - b[k].get<double>());
  return std::sqrt(d2);
}

// The enemies fall as ragdolls in the frame they die: their pieces are listed from then on,
// starting where the body stood and moving as physics throws them, and never before.
TEST(TraceRun, RagdollPiecesAreListedFromTheDeathOn) {
  const Played& p = Level2();
  int deaths = 0;
  for (const Json& e : p.events) {
    if (e["kind"] != "death") continue;
    ++deaths;
    const std::string name = e["object"];
    const size_t frame = e["frame"];
    SCOPED_TRACE(name);
    ASSERT_LE(frame + 30, p.trace.size());
    const Json* before = Named(p.trace[frame - 2]["characters"], name);
    const Json* fallen = Named(p.trace[frame - 1]["characters"], name);
    const Json* later = Named(p.trace[frame + 29]["characters"], name);
    ASSERT_TRUE(before && fallen && later);
    EXPECT_FALSE(before->contains("ragdoll")) << "a ragdoll before the death";
    ASSERT_TRUE(fallen->contains("ragdoll") && later->contains("ragdoll"));
    const Json& pieces = (*fallen)["ragdoll"];
    ASSERT_GE(pieces.size(), 3u);
    ASSERT_EQ((*later)["ragdoll"].size(), pieces.size());
    double moved = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_LT(Distance(pieces[k]["position"], (*fallen)["position"]), 2.5) << pieces[k]["name"];
      moved = std::max(moved, Distance(pieces[k]["position"], (*later)["ragdoll"][k]["position"]));
    }
    EXPECT_GT(moved, 0.1) << "the pieces stand still half a second after the death";
  }
  EXPECT_GE(deaths, 2);
}

// A power the hero throws is listed from the frame it is made to the frame before it goes.
TEST(TraceRun, PowersAreListedWhileTheyLive) {
  const Played& p = Level2();
  int checked = 0;
  for (const Json& e : p.events) {
    if (e["kind"] != "power" || e["object"] == "") continue;
    const std::string name = e["object"];
    const size_t made = e["frame"];
    size_t gone = 0;
    for (const Json& d : p.events)
      if (d["kind"] == "destroy" && d["object"] == name && d["frame"].get<size_t>() > made) {
        gone = d["frame"];
        break;
      }
    SCOPED_TRACE(name);
    ASSERT_GT(gone, made) << "never destroyed";
    for (size_t f = made; f < gone; ++f) ASSERT_TRUE(Named(p.trace[f - 1]["powers"], name)) << "frame " << f;
    EXPECT_FALSE(Named(p.trace[gone - 1]["powers"], name)) << "still listed when destroyed";
    EXPECT_FALSE(Named(p.trace[made - 2]["powers"], name)) << "listed before it was made";
    ++checked;
  }
  EXPECT_GE(checked, 1);
}

// At the first stop the camera frames the hero: his feet and his head land inside the portrait
// canvas, while a point well off to his side does not.
TEST(TraceRun, TheViewProjectionPutsTheHeroOnTheCanvasAtTheFirstStop) {
  const Played& p = Level2();
  size_t stop = 0;
  for (const Json& e : p.events)
    if (e["kind"] == "stop") {
      stop = e["frame"];
      break;
    }
  ASSERT_GT(stop, 0u);
  const Json& line = p.trace[stop - 1];
  const Json* hero = nullptr;
  for (const Json& c : line["characters"])
    if (c["kind"] == "hero") hero = &c;
  ASSERT_TRUE(hero);
  const Json feet = (*hero)["position"];
  Json head = feet;
  head[1] = feet[1].get<double>() + 1.8;
  for (const Json& point : {feet, head}) {
    const Projected s = Project(line["camera"], point);
    EXPECT_TRUE(s.ahead);
    EXPECT_GT(s.x, 0);
    EXPECT_LT(s.x, 1080);
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, 1920);
  }
  EXPECT_GT(Project(line["camera"], head).y, Project(line["camera"], feet).y) << "head above the feet";
  Json aside = feet;
  aside[0] = feet[0].get<double>() + 40;
  const Projected off = Project(line["camera"], aside);
  EXPECT_TRUE(!off.ahead || off.x > 1080 || off.x < 0) << "40 units aside still on the canvas";
}

// The same seed and content write the same trace; --trace-every keeps exactly the lines of the
// frames it names.
TEST(TraceRun, TwoRunsWriteTheSameTraceAndTraceEveryKeepsItsFrames) {
  const Played& full = Level2();
  const Played again = Play();
  EXPECT_TRUE(again.traceText == full.traceText) << "two runs differ";
  const Played sparse = Play({"--trace-every", "7"});
  std::istringstream all(full.traceText), some(sparse.traceText);
  std::vector<std::string> fullLines, sparseLines;
  for (std::string l; std::getline(all, l);) fullLines.push_back(l);
  for (std::string l; std::getline(some, l);) sparseLines.push_back(l);
  ASSERT_EQ(sparseLines.size(), fullLines.size() / 7);
  for (size_t k = 0; k < sparseLines.size(); ++k) EXPECT_EQ(sparseLines[k], fullLines[7 * (k + 1) - 1]);
}

TEST(TraceRun, AnUnwritableTraceOrATraceEveryAloneIsRefused) {
  TempDir dir;
  const AppResult blocked =
      RunApp({"run", "--policy", "correct", "--data-dir", dir / "data", "--trace", dir / "no-such-folder/t.jsonl"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("no-such-folder/t.jsonl: cannot create the trace"), std::string::npos) << blocked.err;
  const AppResult alone = RunApp({"run", "--policy", "correct", "--data-dir", dir / "data", "--trace-every", "5"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("--trace-every needs --trace FILE"), std::string::npos) << alone.err;
}

}  // namespace
